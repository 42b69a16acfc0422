// A second break while the first is still unheard: the report is held in a
// call that no wait covers, and the process must end at once all the same;
// but two breaks close together are one, left to a report that acts on it.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <optional>
#include <thread>
#include <vector>
#include <unistd.h>

#include "app/process_keyboard.hpp"
#include "app/unheard_break.hpp"
#include "fault_environment.hpp"
#include "program_run.hpp"
#include "pty_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

constexpr int acted_on_break = 7;  // the child's status when its "report" acted

struct UnheardBreakRow {
    const char* name;
    bool ended_at_once;  // end_at_once_on_unheard_break() installed
    std::vector<std::chrono::milliseconds> signal_times;  // SIGTERM, from the first
    // The child acts on the break this long after it is posted, as a report
    // does at its next step; none: held in a blocking read no break wakes.
    std::optional<std::chrono::milliseconds> acts_after;
    int expected_status;  // -1: still held when the look ends
    // Each signal is sent once the one before has been read: a later one is
    // a break of its own, never merged with it while it waits.
    bool signals_apart = true;
    // An end at once that comes by then, from the first signal.
    std::optional<std::chrono::milliseconds> ends_before = std::nullopt;
};

struct AfterBreaks {
    int status;  // -1 when still running 1.5 s after the grace that follows the last signal
    std::chrono::milliseconds ended_after;  // from the first signal
};

AfterBreaks status_after_break_signals(const UnheardBreakRow& row) {
    int held[2];
    if (::pipe(held) != 0) return {-2, {}};
    const pid_t child = ::fork();
    if (child == 0) {
        vornelix::ProcessKeyboard keyboard(true);
        if (row.ended_at_once) vornelix::end_at_once_on_unheard_break(keyboard);
        keyboard.watch.install();
        if (row.acts_after) {
            pollfd woken{keyboard.watch.requests().wake_fd(), POLLIN, 0};
            ::poll(&woken, 1, -1);
            std::this_thread::sleep_for(*row.acts_after);
            if (keyboard.watch.requests().next_action() == vornelix::KeyAction::end_run) {
                // Writing the report's end takes a moment too.
                std::this_thread::sleep_for(*row.acts_after);
                ::_exit(acted_on_break);
            }
            ::_exit(1);
        }
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(held[0], &byte, 1);  // nobody writes
        ::_exit(0);
    }
    ::close(held[0]);
    // The child's watch has the break signals from here on.
    harness::wait_signal_set(child, "SigBlk", SIGTERM, true);
    const auto first = std::chrono::steady_clock::now();
    for (const auto at : row.signal_times) {
        std::this_thread::sleep_until(first + at);
        ::kill(child, SIGTERM);
        if (row.signals_apart) harness::wait_signal_set(child, "ShdPnd", SIGTERM, false);
    }
    int status = 0;
    const auto look_until = std::chrono::steady_clock::now() + vornelix::unheard_break_grace + 1500ms;
    while (std::chrono::steady_clock::now() < look_until) {
        if (::waitpid(child, &status, WNOHANG) == child) {
            ::close(held[1]);
            return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - first)};
        }
        std::this_thread::sleep_for(2ms);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ::close(held[1]);
    return {-1, {}};
}

class UnheardBreak : public testing::TestWithParam<UnheardBreakRow> {};

TEST_P(UnheardBreak, EndsAtOnceOnlyWhenTheFirstBreakWentUnheard) {
    const AfterBreaks after = status_after_break_signals(GetParam());
    EXPECT_EQ(after.status, GetParam().expected_status);
    if (GetParam().ends_before) {
        EXPECT_LT(after.ended_after, *GetParam().ends_before);
    }
}

const auto grace = vornelix::unheard_break_grace;

INSTANTIATE_TEST_SUITE_P(
    Breaks, UnheardBreak,
    testing::Values(
        // The first break is a request the report acts on between its steps.
        UnheardBreakRow{"one_break_is_left_to_the_report", true, {0ms}, std::nullopt, -1},
        UnheardBreakRow{"second_break_without_the_end_at_once", false,
                        {0ms, 100ms}, std::nullopt, -1},
        // Held where no wait looks: a second break ends it, once the first
        // has had its time.
        UnheardBreakRow{"second_break_after_the_grace", true, {0ms, grace + 100ms}, std::nullopt, 130},
        UnheardBreakRow{"second_break_within_the_grace_ends_it_when_over", true, {0ms, 100ms},
                        std::nullopt, 130},
        // Held until the grace is over, and ended then, not at the watch's
        // next look of a second later (near twice the grace).
        UnheardBreakRow{"second_break_late_in_the_grace_ends_it_when_over", true,
                        {0ms, grace - 50ms}, std::nullopt, 130, true, grace + grace / 2},
        // Two breaks of one event: the report acts on the first and ends
        // by itself, with its own ending.
        UnheardBreakRow{"two_breaks_close_together_are_one", true, {0ms, 2ms, 4ms}, 20ms,
                        acted_on_break, false}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

// The program itself on a terminal, held in a read of its file that never
// returns (a file system that does not answer) while the keyboard watch
// holds the terminal: Ctrl+C, then Ctrl+C again well after the first, ends
// the run with 130 and the terminal as it was (echo, canonical input, IXON).
TEST(UnheardBreak, SecondBreakHandsBackTheTerminalFirst) {
    harness::TempDir dir;
    dir.write("LONG.AVI", riff::large_index_file(20000));
    const harness::Fault stalled{.call = "pread", .at = 3, .hang = true};
    harness::ProgramOptions options{.args = {"LONG.AVI"}, .cwd = dir.path()};
    options.environment = harness::fault_environment(&stalled);
    harness::PtySession session(options);
    ASSERT_TRUE(session.wait_settings_changed()) << "the watch never took the terminal";
    ASSERT_TRUE(session.wait_quiet(300ms)) << "the report is not held";
    // Ctrl+C as the terminal sends it, to its foreground; the second once the
    // watch has read the first and its grace is over.
    session.signal_foreground(SIGINT);
    ASSERT_TRUE(session.wait_signal_taken(SIGINT));
    std::this_thread::sleep_for(vornelix::unheard_break_grace + 500ms);
    ASSERT_TRUE(session.still_running(0ms)) << "one break ended a report held in a read";
    session.signal_foreground(SIGINT);
    EXPECT_EQ(session.wait_exit(10s), 130);
    const termios before = session.settings_before(), after = session.settings();
    EXPECT_EQ(after.c_lflag & (ECHO | ICANON), before.c_lflag & (ECHO | ICANON));
    EXPECT_EQ(after.c_iflag & IXON, before.c_iflag & IXON);
    EXPECT_TRUE(harness::same_settings(after, before));
}

}  // namespace
