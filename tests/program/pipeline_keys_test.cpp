// The terminal belongs to the pipeline's reader of keys: with standard input
// or output a pipe, or the file read being the terminal itself, the program
// leaves the terminal's modes and keys alone; Ctrl+C still breaks, through
// the signal the terminal sends.
#include <gtest/gtest.h>

#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

struct PipelineRow {
    const char* name;
    std::vector<std::string> args;
    harness::Stream input, output;
};

class PipelineKeys : public testing::TestWithParam<PipelineRow> {};

TEST_P(PipelineKeys, TerminalLeftAloneAndCtrlCStillBreaks) {
    harness::TempDir dir;
    dir.write("BIG.AVI", riff::large_index_file(400000));
    const PipelineRow& row = GetParam();
    harness::PtySession run(
        {.args = row.args, .cwd = dir.path(), .input = row.input, .output = row.output});
    EXPECT_FALSE(run.wait_settings_changed(700ms)) << "the terminal was taken";
    ASSERT_TRUE(run.still_running(10ms));
    run.type("\x03");  // the terminal's own interrupt key, in its own modes
    EXPECT_EQ(run.wait_exit(10s), 130);
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

INSTANTIATE_TEST_SUITE_P(
    Pipelines, PipelineKeys,
    testing::Values(
        // `ffmpeg ... | vornelix /dev/stdin`: the writer may use the terminal.
        PipelineRow{"input_a_pipe", {"BIG.AVI"}, harness::Stream::pipe(), {}},
        // `vornelix f | less`: the pager reads the keys.
        PipelineRow{"output_a_pipe", {"BIG.AVI"}, {}, harness::Stream::pipe()},
        // The keys are the report's input.
        PipelineRow{"file_is_dev_tty", {"/dev/tty"}, {}, {}},
        PipelineRow{"file_is_stdin_on_the_terminal", {"/dev/stdin"}, {}, {}}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
