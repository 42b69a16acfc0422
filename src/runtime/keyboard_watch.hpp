// The keyboard watch of the running program: the keys of the controlling
// terminal and the signals that stand for a break, turned into requests for
// check_break. It runs in its own thread, which only reads, decodes and
// posts; the report acts on the requests between its steps.
//
// The terminal is taken over only as far as the keys need (no echo, no line
// editing, no XON/XOFF, so Ctrl+S arrives), only while the program is in its
// foreground, and only when the report does not go down a pipe, whose reader
// may be a pager that takes the same terminal. Every change is handed back at
// the ending, before a stop (Ctrl+Z), and taken again after it.
#pragma once

#include <atomic>
#include <termios.h>
#include <thread>
#include <vector>

#include "runtime/break_watch.hpp"
#include "runtime/key_decoder.hpp"

namespace vornelix {

class KeyboardWatch final : public KeyboardSource {
public:
    // Opens the controlling terminal, if there is one, and takes the break
    // signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and the stop and continue
    // signals: blocked in every thread, they are read from a signal
    // descriptor, so nothing but the system can speak for them. The watch
    // thread starts here; keys are read from install() on. Throws
    // std::system_error when the thread or a descriptor cannot be made.
    explicit KeyboardWatch(bool report_goes_down_a_pipe);
    ~KeyboardWatch() override;
    KeyboardWatch(const KeyboardWatch&) = delete;
    KeyboardWatch& operator=(const KeyboardWatch&) = delete;

    BreakWatch& requests() { return requests_; }

    void install() override;
    void discard_typed_keys() override;

    // The key prompt's wait: drops every key typed so far, then waits for one
    // key, unechoed; a break signal or a hang-up also ends the wait. Returns at
    // once when the program does not hold the terminal (no terminal, or in the
    // background). Stops the watch thread first: the key is the prompt's.
    void wait_for_key();

    // The ending: the thread stops and the terminal gets back its settings.
    void hand_back();

private:
    void run();
    void watch_once();
    void stop_thread();
    // Reads the signals that came so far; true when one of them ends a wait
    // for a key (a break signal or a hang-up).
    bool read_signals();
    void wake_thread();
    void handle_signal(int number);
    void read_keys();
    void post_keys(const std::vector<Key>& keys);
    bool in_foreground() const;
    bool may_read_keys() const;
    void take_terminal();
    void restore_terminal();
    void suspend();

    BreakWatch requests_{*this};
    bool may_take_terminal_;
    int terminal_ = -1;
    bool terminal_gone_ = false;
    std::atomic<bool> taken_{false};
    termios before_{};
    KeyDecoder decoder_;
    int signals_ = -1;  // the watched signals, as a signal descriptor
    int wake_ = -1;     // the thread's own wake-ups: look again, or stop
    std::atomic<bool> stop_{false};
    std::atomic<bool> installed_{false};
    bool thread_running_ = false;
    std::thread thread_;
};

}  // namespace vornelix
