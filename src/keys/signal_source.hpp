// The signals that speak for the user: the break signals (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT), the stop key's SIGTSTP and SIGCONT. They are blocked in
// every thread and read from one signal descriptor, so nothing but the
// system can speak for them. That is the process's own state, so there is
// one source per process.
#pragma once

#include <csignal>

namespace vornelix {

class SignalSource {
public:
    // Before any other thread starts, which inherits the mask. A signal
    // ignored at start (nohup, a background job without job control) stays
    // ignored; a run in the background is never stopped for touching its
    // terminal (SIGTTIN and SIGTTOU ignored). Throws std::system_error when
    // the descriptor cannot be made, std::logic_error for a second source.
    SignalSource();
    ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    // Readable while a signal waits.
    int fd() const { return fd_; }
    // The next signal that came, 0 when none waits.
    int next();
    // The stop that Ctrl+Z asks for, by SIGTSTP's own default action; returns
    // after the continue.
    void stop_process();

private:
    int fd_ = -1;
    sigset_t watched_;
};

bool is_break_signal(int number);

}  // namespace vornelix
