// Every ending gives the terminal back: a signal that ends the process by
// its default action (not a break) restores the terminal, then ends it by
// that same signal; a stop followed by `bg` hands the terminal back at once.
#include <gtest/gtest.h>

#include <csignal>

#include "fifo_input.hpp"
#include "program_run.hpp"
#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

class EndingSignals : public testing::TestWithParam<int> {
protected:
    harness::TempDir dir;
    void SetUp() override { dir.write("BIG.AVI", riff::large_index_file(400000)); }
};

TEST_P(EndingSignals, EndBySameSignalWithTheTerminalAsItWas) {
    const int number = GetParam();
    harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path()});
    ASSERT_TRUE(run.wait_settings_changed());
    run.signal(number);
    EXPECT_EQ(run.wait_exit(), 128 + number);
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignals,
                         testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                         SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGRTMIN + 1,
                                         SIGRTMAX),
                         [](const auto& row_info) {
                             if (row_info.param == SIGRTMAX) return std::string("RTMAX");
                             const char* name = sigabbrev_np(row_info.param);
                             return std::string(name ? name : "RT");
                         });

// A signal ignored at start (`trap '' USR1`, nohup's way) stays ignored:
// sent during the run it changes nothing, and the report ends whole.
TEST(EndingSignalsIgnoredAtStart, StayIgnoredAndTheReportEndsWhole) {
    harness::TempDir dir;
    const std::string file = riff::large_index_file(2000);
    dir.write("WHOLE.AVI", file);
    const std::string whole = harness::run_program({"WHOLE.AVI"}, dir.path()).output;
    harness::FifoInput input(dir, "FEED.AVI");
    const std::string report = dir.path() + "/feed.hdr";
    harness::ProgramOptions options{.args = {"FEED.AVI"}, .cwd = dir.path(),
                                    .output = harness::Stream::file(report)};
    options.script = "trap '' USR1; exec \"$V\" \"$@\"";
    harness::PtySession run(options);
    input.feed(file.substr(0, file.size() / 2));
    // The program runs its report, and waits for the rest of the file.
    ASSERT_TRUE(run.wait_settings_changed());
    run.signal(SIGUSR1);
    EXPECT_TRUE(run.still_running(100ms));
    input.feed(file.substr(file.size() / 2));
    input.close();
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_EQ(harness::read_file(report), whole);
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// Stopped by SIGSTOP (which no program sees coming) and continued in the
// background, the program hands the terminal back; in the foreground again it
// takes it; a break then ends the run with the terminal as it was.
TEST(StoppedJob, ContinuedInTheBackgroundHandsTheTerminalBack) {
    harness::TempDir dir;
    dir.write("BIG.AVI", riff::large_index_file(400000));
    harness::PtySession run({.args = {"BIG.AVI"},
                             .cwd = dir.path(),
                             .terminal = harness::Terminal{.job = harness::Job::foreground}});
    ASSERT_TRUE(run.wait_settings_changed());
    const pid_t program = run.foreground_group();
    run.signal_foreground(SIGSTOP);
    for (int i = 0; i < 500 && run.foreground_group() == program; ++i) run.wait_quiet(5ms, 10ms);
    ASSERT_NE(run.foreground_group(), program) << "the shell did not take the terminal";
    run.signal(SIGUSR2);  // bg
    EXPECT_TRUE(run.wait_settings_restored(4s)) << "raw while in the background";
    EXPECT_TRUE(run.still_running(10ms));
    run.signal(SIGUSR1);  // fg
    EXPECT_TRUE(run.wait_settings_changed()) << "not taken again in the foreground";
    run.type("\x03");
    for (int i = 0; i < 100 && run.still_running(100ms); ++i) run.type("x");
    EXPECT_EQ(run.wait_exit(), 130);
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

}  // namespace
