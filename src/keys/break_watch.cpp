/*
 * Hands requests from the posting thread to the report through one atomic flag per kind, with
 * event_ telling that something was posted. post() sets the kinds first and event_ last, so
 * whoever sees event_ set also sees them. Equal requests posted before a fetch merge into one: two
 * pauses flip the pause once.
 */
#include "keys/break_watch.hpp"

#include <unistd.h>

#include "keys/wake_up.hpp"

namespace vornelix {

BreakWatch::BreakWatch() : wake_fd_(make_wake_up_descriptor()) {}

// event_ starts set, so the first requests_waiting() is true and leads to next_action(), which
// installs the source.
BreakWatch::BreakWatch(KeyboardSource& source)
    : source_(&source), wake_fd_(make_wake_up_descriptor()), event_(true) {}

BreakWatch::~BreakWatch() { ::close(wake_fd_); }

void BreakWatch::post(KeyRequests requests) {
    if (requests.printer_echo) printer_echo_requested_.store(true, std::memory_order_relaxed);
    if (requests.pause) pause_requested_.store(true, std::memory_order_relaxed);
    if (requests.break_run) break_requested_.store(true, std::memory_order_relaxed);
    if (!requests.printer_echo && !requests.pause && !requests.break_run) return;
    event_.store(true, std::memory_order_release);
    event_.notify_all();
    if (requests.break_run) wake_up(wake_fd_);
}

void BreakWatch::wait_for_request() {
    // The exchange comes before the wait, so a post made just earlier ends the loop at once
    // instead of being slept through.
    while (!event_.exchange(false, std::memory_order_acquire))
        event_.wait(false, std::memory_order_acquire);
}

KeyAction BreakWatch::next_action() {
    if (!installed_) {
        installed_ = true;
        if (source_) source_->install();
    }
    for (;;) {
        if (printer_echo_requested_.exchange(false, std::memory_order_acquire))
            return KeyAction::toggle_printer_echo;
        if (pause_requested_.exchange(false, std::memory_order_acquire)) {
            paused_.store(!paused_.load(std::memory_order_relaxed), std::memory_order_release);
            continue;
        }
        if (break_requested_.exchange(false, std::memory_order_acquire)) {
            paused_.store(false, std::memory_order_release);
            if (source_) source_->discard_typed_keys();
            return KeyAction::end_run;
        }
        return paused_.load(std::memory_order_relaxed) ? KeyAction::wait : KeyAction::none;
    }
}

}  // namespace vornelix
