// Hostile files: the sample and a fuller two-stream file cut at every byte,
// with every chunk's length set to the walk's limits and its id to escape
// sequences, and with fixed-seed byte changes. Every run ends as the program
// ends, through either writer; read from a pipe it gives the file's report;
// the program's own run gives the same report and status and leaves the file
// and its directory as they were.
#include <gtest/gtest.h>

#include "json_run.hpp"

#include "case_name.hpp"
#include "core/ending.hpp"
#include "hostile_inputs.hpp"
#include "hostile_run.hpp"
#include "placed_file.hpp"
#include "report_harness.hpp"

namespace {

using harness::HostileInput;
using harness::WriterKind;

class HostileFile : public testing::TestWithParam<HostileInput> {};

void expect_ends_well(const harness::HostileRun& run, const std::string& what) {
    EXPECT_EQ(harness::ending_fault(run), "") << what;
    if (run.kind == WriterKind::console) {
        EXPECT_EQ(harness::raw_byte_fault(run.output, run.capped), "") << what;
    }
}

TEST_P(HostileFile, EndsAsTheProgramEndsAndTouchesNothing) {
    const HostileInput& input = GetParam();
    const harness::HostileRun redirected = harness::run_hostile(input.bytes, WriterKind::redirected);
    expect_ends_well(redirected, "redirected");
    // In whole lines, the same report; at width 38 the chunk lines go item
    // by item and the index lines still whole.
    EXPECT_EQ(harness::in_place_fault(redirected, harness::run_in_place(input.bytes)), "");
    const harness::HostileRun narrow =
        harness::run_hostile(input.bytes, WriterKind::redirected, 38);
    EXPECT_EQ(harness::in_place_fault(narrow, harness::run_in_place(input.bytes, 38)), "")
        << "at width 38";
    // Read from a pipe, the file's report.
    EXPECT_EQ(harness::piped_fault(redirected, harness::run_through_pipe(input.bytes)), "");
    for (int width : {80, 7}) {
        const harness::HostileRun console = harness::run_hostile(input.bytes, WriterKind::console, width);
        expect_ends_well(console, "console at width " + std::to_string(width));
        if (!console.capped && !redirected.capped) {
            EXPECT_EQ(vornelix::exit_status(console.ending), vornelix::exit_status(redirected.ending))
                << "the console report ends otherwise, at width " << width;
        }
    }
    // The report is bounded by the file: an index that promises millions of
    // entries ends where the file does.
    ASSERT_FALSE(redirected.capped) << "the report ran past " << harness::hostile_output_cap
                                    << " bytes";
    EXPECT_LE(redirected.output.size(), harness::report_output_bound(input.bytes.size()));

    const hostile::PlacedFile placed(input.bytes);
    const harness::ProgramResult program = hostile::run_program_bounded({"hostile.avi"}, placed.directory());
    ASSERT_TRUE(program.ended) << "the program did not end";
    EXPECT_EQ(program.exit_status, vornelix::exit_status(redirected.ending));
    EXPECT_TRUE(program.output == redirected.output) << "the program's report differs from the engine's";
    placed.expect_untouched("the program");
}

// --check on the same files: read whole, its lines bounded by the file and
// ended by the verdict; as a process status 0 or 1, the file untouched.
TEST_P(HostileFile, CheckIsBoundedAndEndsInItsVerdict) {
    const HostileInput& input = GetParam();
    const harness::CheckRun checked = harness::check_of_bytes(input.bytes);
    ASSERT_TRUE(checked.end.read_whole);
    EXPECT_LE(checked.text.size(), 64 * 1024 + 64 * input.bytes.size());
    const std::string last = checked.text.substr(checked.text.rfind('\n', checked.text.size() - 2) + 1);
    EXPECT_TRUE(checked.end.sound ? last.ends_with(": sound\n")
                                  : last.find(" error") != std::string::npos ||
                                        last.find(" warning") != std::string::npos)
        << last;
    const hostile::PlacedFile placed(input.bytes);
    const harness::ProgramResult program =
        hostile::run_program_bounded({"--check", hostile::placed_name}, placed.directory());
    ASSERT_TRUE(program.ended) << "the program did not end";
    EXPECT_EQ(program.exit_status, checked.end.sound ? 0 : 1);
    EXPECT_EQ(program.error_output, "");
    placed.expect_untouched("the check");
}

std::vector<HostileInput> sample_inputs() {
    return harness::hostile_inputs("sample", riff::two_frames_sample());
}
std::vector<HostileInput> two_streams_inputs() {
    return harness::hostile_inputs("two streams", riff::two_streams_sample());
}

INSTANTIATE_TEST_SUITE_P(Sample, HostileFile, testing::ValuesIn(sample_inputs()), harness::row_name);
INSTANTIATE_TEST_SUITE_P(TwoStreams, HostileFile, testing::ValuesIn(two_streams_inputs()), harness::row_name);
INSTANTIATE_TEST_SUITE_P(IndexPastTheFile, HostileFile, testing::ValuesIn(harness::index_past_the_file_inputs()),
                         harness::row_name);

}  // namespace
