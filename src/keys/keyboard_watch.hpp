// The keyboard watch of the running program: the keys of the controlling
// terminal and the signals that stand for a break, turned into requests for
// the report. It runs in its own thread, which only reads, decodes and
// posts; the report acts on the requests between its steps, and what ends
// the process is decided at its edge.
//
// The terminal is taken only while the program is in its foreground, and
// handed back before a stop (Ctrl+Z) and taken again after it.
#pragma once

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <vector>

#include "keys/break_watch.hpp"
#include "keys/key_decoder.hpp"
#include "keys/signal_source.hpp"
#include "keys/terminal_modes.hpp"

namespace vornelix {

// How long a break request has to be acted on before a further break ends
// the process at once. One event often brings two break signals (`timeout`
// signals the program and then its group; a hang-up comes from the kernel
// and from the shell), and a report acts on a break within milliseconds even
// while it writes a large block; a second within this time is the same break.
// A second that came in it, with the first still unheard when it is over,
// ends the process then. Measured: a report writing 1 MiB blocks to a file
// acts on a break in under 5 ms.
constexpr std::chrono::milliseconds unheard_break_grace{1000};

class KeyboardWatch final : public KeyboardSource {
public:
    // The watch thread starts here; keys are read from install() on. Throws
    // std::system_error when the thread or its wake-up descriptor cannot be made.
    KeyboardWatch(SignalSource& signals, TerminalModes& terminal);
    ~KeyboardWatch() override;
    KeyboardWatch(const KeyboardWatch&) = delete;
    KeyboardWatch& operator=(const KeyboardWatch&) = delete;

    BreakWatch& requests() { return requests_; }

    void install() override;
    void discard_typed_keys() override;

    // The file read is open: keys are read from here on (and from install()),
    // unless the file is the terminal itself, whose bytes are then the
    // report's alone. Until then no key is read, so none that the file
    // should have is taken.
    void input_opened(bool input_is_terminal);

    // The thread stops: from here on the signals and the keys are the
    // caller's (the key prompt's, then the ending's).
    void stop();

    // Called from the watch thread when a break signal comes once an earlier
    // one has waited unheard_break_grace without the report acting on it (or
    // when that time is over, for one that came in it): the user has asked
    // twice, and the
    // report may be held in a call that no wait covers (a stalled printer, a
    // file system that does not answer). What to do is the process edge's to
    // say.
    void on_unheard_break(void (*tell)()) { tell_unheard_break_.store(tell); }

private:
    void start_reading_once(std::atomic<bool>& flag, const std::atomic<bool>& other);
    void run();
    void watch_once();
    void wake_thread();
    void handle_signal(int number);
    void handle_break_signal();
    void tell_unheard_break_when_due();
    void read_keys();
    void post_keys(const std::vector<Key>& keys);
    bool may_read_keys() const;

    SignalSource& signals_;
    TerminalModes& terminal_;
    BreakWatch requests_{*this};
    KeyDecoder decoder_;
    std::atomic<void (*)()> tell_unheard_break_{nullptr};
    // When the break now pending was asked for; whether a further break came
    // within the grace after it.
    std::chrono::steady_clock::time_point break_asked_at_{};
    bool further_break_held_ = false;
    int wake_ = -1;  // the thread's own wake-ups: look again, or stop
    std::atomic<bool> stop_{false};
    std::atomic<bool> installed_{false};
    std::atomic<bool> input_opened_{false};
    bool thread_running_ = false;
    // Made with pthread_create itself: a std::thread frees its start record
    // on the new thread, whose first free sets up a malloc arena of its own,
    // which a short report paid for at its start and end.
    pthread_t thread_{};
};

// The stop that Ctrl+Z asks for: the terminal goes back to the shell as it
// was for it. After the continue, whoever reads keys takes it again.
void stop_for_the_shell(SignalSource& signals, TerminalModes& terminal);

}  // namespace vornelix
