// The terminal belongs to the pipeline's reader of keys: with standard input
// or output a pipe, or the file read being the terminal itself, the program
// leaves the terminal's modes and keys alone; Ctrl+C still breaks, through
// the signal the terminal sends.
#include <gtest/gtest.h>

#include <unistd.h>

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

// The file read is the terminal, whatever name led there: the terminal is
// never taken, the report reads every byte typed, and none is given back to
// the shell (a line that names a command is the report's input, never the
// shell's).
struct TerminalFileRow {
    const char* name;
    const char* typed_name;  // as typed: the program upper-cases it
    // Ctrl+D typed with the line, before the report has read any of it: the
    // end of the file is met while asking whether the next read would wait,
    // and must hold for the read that follows.
    bool end_with_the_line = false;
};

class TerminalAsTheFile : public testing::TestWithParam<TerminalFileRow> {};

TEST_P(TerminalAsTheFile, ReportGetsEveryTypedByteAndTheShellNone) {
    VORNELIX_SKIP_WITHOUT_TERMINAL();
    harness::TempDir dir;
    ASSERT_EQ(::symlink("/dev/tty", (dir.path() + "/tty").c_str()), 0);
    const std::string report = dir.path() + "/out.hdr";
    harness::PtySession run({.args = {GetParam().typed_name},
                             .cwd = dir.path(),
                             .output = harness::Stream::file(report)});
    // A RIFF header, then a chunk whose id and length are a shell command
    // with its line end; then the end of the file (Ctrl+D at a line's start),
    // either at once or once the report has read the line and waits for more.
    const std::string line("RIFF\x10\0\0\0AVI echo PWNED\r", 23);
    if (GetParam().end_with_the_line) {
        run.type(line + "\x04");
    } else {
        run.type(line);
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (harness::read_file(report).find("Unknown CHUNK type") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline)
            run.wait_quiet(10ms, 10ms);
        run.type("\x04");
    }
    // Generous: a loaded machine, not a measure of speed.
    const int status = run.wait_exit(30s);
    const std::string out = harness::read_file(report);
    ASSERT_EQ(status, 0) << run.screen() << "\n" << out;
    EXPECT_NE(out.find("RIFF data = RIFF, Length = 16 , Chunk = AVI \r\n"), std::string::npos) << out;
    // " PWN" is the length 4E575020h; "ED" and the line end begin the next
    // header, which the end of the file cuts.
    EXPECT_NE(out.find("CHUNK sig = echo, length =  1314344992 \r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("CHUNK sig = ED\r\n, length =  0 \r\n"), std::string::npos) << out;
    EXPECT_EQ(run.unread_input(), "");
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

INSTANTIATE_TEST_SUITE_P(
    Names, TerminalAsTheFile,
    testing::Values(TerminalFileRow{"dev_stdin_upper_cased", "/DEV/STDIN"},
                    TerminalFileRow{"link_to_dev_tty_matched_by_case", "TTY"},
                    TerminalFileRow{"proc_self_fd_0_matched_by_case", "/PROC/SELF/FD/0"},
                    TerminalFileRow{"dev_tty_line_and_end_in_one_burst", "/DEV/TTY", true},
                    TerminalFileRow{"link_to_dev_tty_line_and_end_in_one_burst", "TTY", true}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
