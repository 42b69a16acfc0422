// A second break while the first is still unheard: the report is held in a
// call that no wait covers, and the process must end at once all the same.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/process_keyboard.hpp"
#include "app/unheard_break.hpp"
#include "fault_shim.hpp"
#include "pty_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

// The status of a child held in a plain blocking read that no break wakes,
// after `signals` break signals; -1 when it was still held 1.5 s later.
int status_after_break_signals(int signals, bool ended_at_once) {
    int held[2];
    if (::pipe(held) != 0) return -2;
    const pid_t child = ::fork();
    if (child == 0) {
        vornelix::ProcessKeyboard keyboard(true);
        if (ended_at_once) vornelix::end_at_once_on_unheard_break(keyboard);
        keyboard.watch.install();
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(held[0], &byte, 1);  // nobody writes
        ::_exit(0);
    }
    ::close(held[0]);
    std::this_thread::sleep_for(200ms);  // the watch runs, the child is held
    for (int i = 0; i < signals; ++i) {
        ::kill(child, SIGTERM);
        std::this_thread::sleep_for(100ms);
    }
    int status = 0;
    for (auto waited = 0ms; waited < 1500ms; waited += 10ms) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(10ms);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ::close(held[1]);
    return -1;
}

TEST(UnheardBreak, SecondBreakSignalEndsAProcessHeldWhereNoWaitLooks) {
    EXPECT_EQ(status_after_break_signals(2, true), 130);
}

TEST(UnheardBreak, OneBreakSignalIsLeftToTheReport) {
    // The first break is a request the report acts on between its steps;
    // only the second, unheard, ends the process from outside the report.
    EXPECT_EQ(status_after_break_signals(1, true), -1);
    EXPECT_EQ(status_after_break_signals(2, false), -1);
}

// The program itself on a terminal, held in a read of its file that never
// returns (a file system that does not answer) while the keyboard watch
// holds the terminal: Ctrl+C, then Ctrl+C again well after the first, ends
// the run with 130 and the terminal as it was (echo, canonical input, IXON).
TEST(UnheardBreak, SecondBreakHandsBackTheTerminalFirst) {
    harness::TempDir dir;
    std::string index;
    for (int i = 0; i < 20000; ++i)
        index += riff::concat({"00db", riff::le32(0x10), riff::le32(4 + 32 * i), riff::le32(24)});
    dir.write("LONG.AVI", riff::file(riff::chunk("idx1", index)));
    const harness::Fault stalled{.call = "pread", .at = 3, .hang = true};
    harness::ProgramOptions options{.args = {"LONG.AVI"}, .cwd = dir.path()};
    options.environment = harness::fault_environment(&stalled);
    harness::PtySession session(options);
    ASSERT_TRUE(session.wait_settings_changed()) << "the watch never took the terminal";
    ASSERT_TRUE(session.wait_quiet(300ms)) << "the report is not held";
    session.type("\x03");
    std::this_thread::sleep_for(2500ms);
    ASSERT_TRUE(session.still_running(0ms)) << "one break ended a report held in a read";
    session.type("\x03");
    EXPECT_EQ(session.wait_exit(5s), 130);
    const termios before = session.settings_before(), after = session.settings();
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON), before.c_lflag & (ECHO | ICANON));
    EXPECT_EQ(after.c_iflag & IXON, before.c_iflag & IXON);
    EXPECT_TRUE(harness::same_settings(after, before));
}

}  // namespace
