// The controlling terminal, taken over only as far as the keys need it (no
// echo, no line editing, no XON/XOFF, so Ctrl+S arrives) and handed back as
// it was.
#pragma once

#include <atomic>
#include <termios.h>

namespace vornelix {

class TerminalModes {
public:
    // Opens the controlling terminal, if there is one. Without may_take it is
    // never taken: another process of the pipeline may be using it (a pager,
    // the writer of the file). Throws std::system_error when no descriptor
    // is free.
    explicit TerminalModes(bool may_take);
    ~TerminalModes();
    TerminalModes(const TerminalModes&) = delete;
    TerminalModes& operator=(const TerminalModes&) = delete;

    // The terminal's descriptor, -1 when there is none.
    int fd() const { return fd_; }
    // A terminal whose keys the program may read: there, not hung up, and
    // not forbidden by a pipe.
    bool usable() const {
        return fd_ >= 0 && !gone_ && may_take_.load(std::memory_order_acquire);
    }
    // The file read is this terminal: what is typed is the report's input,
    // and from here on the terminal is never taken (handed back if it was).
    void leave_to_the_file();
    bool in_foreground() const;
    // Taken: the keys arrive one at a time, unechoed. Does nothing when the
    // terminal is not usable or its settings cannot be changed.
    void take();
    // Back as it was before take().
    void restore();
    bool taken() const { return taken_.load(std::memory_order_acquire); }
    // Every key typed so far is dropped (only from a terminal taken).
    void discard_typed_keys();
    // The terminal hung up: no key can come any more.
    void mark_gone() { gone_ = true; }

private:
    std::atomic<bool> may_take_;
    int fd_ = -1;
    bool gone_ = false;
    std::atomic<bool> taken_{false};
    termios before_{};
};

}  // namespace vornelix
