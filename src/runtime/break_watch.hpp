// The user's break, pause and printer-echo requests. The watch only records
// them; the report acts on them in check_break, between two of its steps.
#pragma once

#include <atomic>

namespace vornelix {

class ReportOutput;

// The requests one look at the keyboard (or one signal) makes, posted together.
struct KeyRequests {
    bool break_run = false;
    bool pause = false;  // flips the pause: starts it, or ends a pause in progress
    bool printer_echo = false;
};

// The process's keyboard watch, as check_break sees it.
class KeyboardSource {
public:
    virtual ~KeyboardSource() = default;
    // On the first check_break: from here on keys are watched.
    virtual void install() = 0;
    // Before "*Break*": every key typed so far is dropped.
    virtual void discard_typed_keys() = 0;
};

class BreakWatch {
public:
    // No keyboard: requests come only from post() (tests, in-process runs).
    // Both throw std::system_error when the wake-up descriptor cannot be made.
    BreakWatch();
    // The first check_break installs the source's watch.
    explicit BreakWatch(KeyboardSource& source);
    ~BreakWatch();
    BreakWatch(const BreakWatch&) = delete;
    BreakWatch& operator=(const BreakWatch&) = delete;

    // Called before every step of the report: when no request waits, one
    // atomic exchange and one test. A break ends the run by throwing
    // ProgramEnd{user_break}, after the typed keys have been dropped.
    void check_break() {
        if (!event_.exchange(false, std::memory_order_acquire)) return;
        act_on_requests();
    }

    // For the watch, from any thread (not from a signal handler): records the
    // requests and wakes a check_break that waits in a pause.
    void post(KeyRequests requests);
    // Read by the watch: a break key while paused only resumes.
    bool paused() const { return paused_.load(std::memory_order_acquire); }
    // A break request that check_break has not fetched yet.
    bool break_pending() const { return break_requested_.load(std::memory_order_acquire); }

    // Readable from the first break request of the run on, and never drained:
    // a wait on a descriptor (the input, the output) polls it beside that
    // descriptor, so that a break ends the wait however long it would last.
    int wake_fd() const { return wake_fd_; }
    // For a wait that the wake-up descriptor ended: acts on the pending
    // requests as check_break does, and the break ends the run.
    [[noreturn]] void end_wait_for_break();

    // The report's output, for the printer-echo switch and to put the report
    // out before a pause waits; none attached, neither happens.
    void attach_output(ReportOutput* out) { out_ = out; }

private:
    void act_on_requests();
    void wait_for_event();

    KeyboardSource* source_ = nullptr;
    int wake_fd_ = -1;
    ReportOutput* out_ = nullptr;
    bool installed_ = false;
    std::atomic<bool> event_{false};
    std::atomic<bool> break_requested_{false};
    std::atomic<bool> pause_requested_{false};
    std::atomic<bool> printer_echo_requested_{false};
    std::atomic<bool> paused_{false};
};

}  // namespace vornelix
