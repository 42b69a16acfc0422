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

}  // namespace
