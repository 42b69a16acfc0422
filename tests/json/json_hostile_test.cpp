// The hostile inputs through the JSON reader: every one gives one valid JSON
// line, read whole, of a size bounded by the file's (nothing loops, nothing
// is read twice).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostile_inputs.hpp"
#include "json_check.hpp"
#include "json_fixtures.hpp"
#include "json_run.hpp"

namespace {

std::vector<harness::HostileInput> all_hostile_inputs() {
    std::vector<harness::HostileInput> inputs = harness::hostile_inputs("two frames", riff::two_frames_sample());
    for (harness::HostileInput& input : harness::hostile_inputs("two streams", riff::two_streams_sample()))
        inputs.push_back(std::move(input));
    for (harness::HostileInput& input : harness::index_past_the_file_inputs())
        inputs.push_back(std::move(input));
    for (const harness::JsonFixture& fixture : harness::json_fixtures())
        for (harness::HostileInput& input : harness::hostile_inputs(fixture.name, fixture.bytes))
            inputs.push_back(std::move(input));
    return inputs;
}

TEST(JsonHostileInputs, EachGivesOneValidBoundedDocument) {
    for (const harness::HostileInput& input : all_hostile_inputs()) {
        const harness::JsonRun run = harness::json_of_bytes(input.bytes);
        EXPECT_TRUE(run.end.read_whole) << input.name;
        EXPECT_EQ(harness::JsonCheck::fault_of_line(run.document), "") << input.name;
        // The most any byte of a file gives: a palette entry of 4 bytes, about 50.
        EXPECT_LE(run.document.size(), 64 * input.bytes.size() + 4096) << input.name;
    }
}

}  // namespace
