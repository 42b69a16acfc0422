#include <gtest/gtest.h>

#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

// The shipped sample, run as a user runs it, matches its expected report.
TEST(SampleReport, ShippedSampleByteForByte) {
    const harness::RunResult run =
        harness::run_program({"2-frames.avi"}, std::string(VORNELIX_SOURCE_DIR) + "/examples");
    EXPECT_EQ(run.exit_status, 0);
    harness::expect_matches_expected(run.output, "2-Frames.hdr");
}

// The engine in-process gives the same bytes as the program.
TEST(SampleReport, InProcessEqualsProgram) {
    const harness::RunResult run = harness::report_of_bytes(riff::two_frames_sample());
    EXPECT_EQ(run.exit_status, 0);
    harness::expect_matches_expected(run.output, "2-Frames.hdr");
}

}  // namespace
