// The user's break, pause and printer-echo requests. The watch only records
// them; the report acts on them in check_break, between two of its steps.
#pragma once

#include <atomic>

namespace vornelix {

class BreakWatch {
public:
    // Called before every step of the report: when no request waits, one
    // atomic exchange and one test.
    void check_break() {
        if (!event_.exchange(false, std::memory_order_acquire)) return;
        act_on_requests();
    }

    // For the watch: a request is waiting.
    void signal_event() { event_.store(true, std::memory_order_release); }

private:
    void act_on_requests();

    std::atomic<bool> event_{false};
};

}  // namespace vornelix
