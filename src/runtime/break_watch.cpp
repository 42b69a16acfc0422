#include "runtime/break_watch.hpp"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

#include "runtime/ending.hpp"
#include "runtime/report_output.hpp"

namespace vornelix {

namespace {

int make_wake_fd() {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    return fd;
}

}  // namespace

BreakWatch::BreakWatch() : wake_fd_(make_wake_fd()) {}

BreakWatch::BreakWatch(KeyboardSource& source)
    : source_(&source), wake_fd_(make_wake_fd()), event_(true) {}

BreakWatch::~BreakWatch() { ::close(wake_fd_); }

void BreakWatch::post(KeyRequests requests) {
    if (requests.printer_echo) printer_echo_requested_.store(true, std::memory_order_relaxed);
    if (requests.pause) pause_requested_.store(true, std::memory_order_relaxed);
    if (requests.break_run) break_requested_.store(true, std::memory_order_relaxed);
    if (!requests.printer_echo && !requests.pause && !requests.break_run) return;
    event_.store(true, std::memory_order_release);
    event_.notify_all();
    if (requests.break_run) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
    }
}

void BreakWatch::end_wait_for_break() {
    if (break_pending()) {
        event_.store(false, std::memory_order_relaxed);
        act_on_requests();
    }
    // The break was fetched before this wait began: the run is ending by it.
    throw ProgramEnd{EndingReason::user_break};
}

void BreakWatch::wait_for_event() {
    // The report so far is out before the program stops to wait.
    if (out_) out_->flush();
    while (!event_.exchange(false, std::memory_order_acquire))
        event_.wait(false, std::memory_order_acquire);
}

void BreakWatch::act_on_requests() {
    if (!installed_) {
        installed_ = true;
        if (source_) source_->install();
    }
    // One request at a time, printer echo before pause before break; a break
    // ends the fetching, so a pause pending beside it never waits.
    bool broken = false;
    for (;;) {
        if (printer_echo_requested_.exchange(false, std::memory_order_acquire)) {
            if (out_) out_->toggle_printer_echo();
            continue;
        }
        if (pause_requested_.exchange(false, std::memory_order_acquire)) {
            paused_.store(!paused_.load(std::memory_order_relaxed), std::memory_order_release);
            continue;
        }
        if (break_requested_.exchange(false, std::memory_order_acquire)) {
            broken = true;
            paused_.store(false, std::memory_order_release);
            break;
        }
        if (!paused_.load(std::memory_order_relaxed)) break;
        wait_for_event();
    }
    if (!broken) return;
    if (source_) source_->discard_typed_keys();
    throw ProgramEnd{EndingReason::user_break};
}

}  // namespace vornelix
