#include "runtime/break_watch.hpp"

#include "runtime/ending.hpp"
#include "runtime/report_output.hpp"

namespace vornelix {

void BreakWatch::post(KeyRequests requests) {
    if (requests.printer_echo) printer_echo_requested_.store(true, std::memory_order_relaxed);
    if (requests.pause) pause_requested_.store(true, std::memory_order_relaxed);
    if (requests.break_run) break_requested_.store(true, std::memory_order_relaxed);
    if (!requests.printer_echo && !requests.pause && !requests.break_run) return;
    event_.store(true, std::memory_order_release);
    event_.notify_all();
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
