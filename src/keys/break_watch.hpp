// The user's break, pause and printer-echo requests. The watch only records
// them and hands them out one at a time; the report acts on them between two
// of its steps.
#pragma once

#include <atomic>

#include "core/break_notice.hpp"

namespace vornelix {

// The requests one look at the keyboard (or one signal) makes, posted together.
struct KeyRequests {
    bool break_run = false;
    bool pause = false;  // flips the pause: starts it, or ends a pause in progress
    bool printer_echo = false;
};

// The process's keyboard watch, as the break watch sees it.
class KeyboardSource {
public:
    virtual ~KeyboardSource() = default;
    // On the first look at the requests: from here on keys are watched.
    virtual void install() = 0;
    // Before "*Break*": every key typed so far is dropped.
    virtual void discard_typed_keys() = 0;
};

// What the report does next about the requests.
enum class KeyAction {
    none,                 // nothing is left: the report goes on
    toggle_printer_echo,  // then ask again
    wait,                 // paused with nothing left: wait_for_request(), then ask again
    end_run,              // a break: the typed keys are dropped, the run ends
};

class BreakWatch final : public BreakNotice {
public:
    // No keyboard: requests come only from post() (tests, in-process runs).
    // Both throw std::system_error when the wake-up descriptor cannot be made.
    BreakWatch();
    // The first look at the requests installs the source's watch.
    explicit BreakWatch(KeyboardSource& source);
    ~BreakWatch();
    BreakWatch(const BreakWatch&) = delete;
    BreakWatch& operator=(const BreakWatch&) = delete;

    // Asked before every step of the report: true when a request waits, and
    // then the report fetches them with next_action(). Almost always nothing
    // waits, so a plain load comes first: a locked exchange at every step
    // stalls the stores of the report's bytes. The exchange (acquire, pairing
    // with post's release) is made only when the flag is seen set.
    bool requests_waiting() {
        return event_.load(std::memory_order_relaxed) &&
               event_.exchange(false, std::memory_order_acquire);
    }
    // A look that fetches nothing: whether a request waits for the next
    // step's requests_waiting().
    bool request_posted() const { return event_.load(std::memory_order_relaxed); }
    // The next request, in this order: a printer-echo toggle, a pause (its
    // flip is done here, and the fetching goes on), a break (which ends the
    // pause and the fetching, so a pause pending beside it never waits).
    KeyAction next_action();
    // Until the watch posts again.
    void wait_for_request();

    // For the watch, from any thread (not from a signal handler): records the
    // requests and wakes a report that waits in a pause.
    void post(KeyRequests requests);
    // Read by the watch: a break key while paused only resumes.
    bool paused() const { return paused_.load(std::memory_order_acquire); }
    // A break request not fetched yet.
    bool break_pending() const override {
        return break_requested_.load(std::memory_order_acquire);
    }
    int wake_fd() const override { return wake_fd_; }

private:
    KeyboardSource* source_ = nullptr;
    int wake_fd_ = -1;
    bool installed_ = false;
    std::atomic<bool> event_{false};
    std::atomic<bool> break_requested_{false};
    std::atomic<bool> pause_requested_{false};
    std::atomic<bool> printer_echo_requested_{false};
    std::atomic<bool> paused_{false};
};

}  // namespace vornelix
