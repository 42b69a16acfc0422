#include "app/finished_units.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <time.h>
#include <unistd.h>

#include "core/ending.hpp"
#include "core/room_past_end.hpp"
#include "keys/keyboard_watch.hpp"
#include "keys/wake_up.hpp"

namespace vornelix {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free);

std::atomic<bool> writing_finished{false};
std::atomic<bool> break_came{false};
std::atomic<std::int64_t> break_came_at_ns{0};
int wake_fd = -1;

std::int64_t now_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Async-signal-safe calls only. One event often brings two break signals
// (`timeout` signals the program and then its group): a further one within
// the grace is the same break; one after it, with the finished units still
// not written (a file system that does not answer), ends the process then.
extern "C" void on_break(int) {
    const int saved_errno = errno;
    if (!writing_finished.load(std::memory_order_acquire)) {
        give_back_room_past_end();
        ::_exit(exit_status({EndingReason::user_break}));
    }
    if (!break_came.exchange(true, std::memory_order_acq_rel)) {
        break_came_at_ns.store(now_ns(), std::memory_order_release);
        const std::uint64_t one = 1;
        if (wake_fd >= 0 && ::write(wake_fd, &one, sizeof one) < 0) {
            // The eventfd's count cannot overflow from one write: nothing to do.
        }
    } else if (now_ns() - break_came_at_ns.load(std::memory_order_acquire) >=
               std::chrono::nanoseconds(unheard_break_grace).count()) {
        give_back_room_past_end();
        ::_exit(exit_status({EndingReason::user_break}));
    }
    errno = saved_errno;
}

class SignalledBreak final : public BreakNotice {
public:
    bool break_pending() const override { return break_came.load(std::memory_order_acquire); }
    int wake_fd() const override { return vornelix::wake_fd; }
};

const SignalledBreak signalled_break;

bool ignored_at_start(int number) {
    struct sigaction action {};
    return ::sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

const BreakNotice& end_on_break_keeping_finished_units() {
    try {
        wake_fd = make_wake_up_descriptor();
    } catch (const std::system_error&) {
        // No descriptor free: a break still ends the run, and a wait for a
        // reader that takes nothing ends at a second break after the grace.
    }
    struct sigaction action {};
    action.sa_handler = on_break;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGTERM);
    // Interrupted writes go on: the output's waits see the break through the notice.
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM})
        if (!ignored_at_start(number)) ::sigaction(number, &action, nullptr);
    return signalled_break;
}

bool write_finished_units(OutputBuffer& buffer) {
    writing_finished.store(true, std::memory_order_release);
    try {
        buffer.flush();
    } catch (const ProgramEnd&) {
        // The reader took nothing once the break had come.
    } catch (...) {
        writing_finished.store(false, std::memory_order_release);
        throw;
    }
    writing_finished.store(false, std::memory_order_release);
    return !break_came.load(std::memory_order_acquire);
}

}  // namespace vornelix
