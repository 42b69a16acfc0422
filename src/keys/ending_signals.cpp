#include "keys/ending_signals.hpp"

#include <atomic>
#include <csignal>
#include <unistd.h>

#include "core/room_past_end.hpp"

namespace vornelix {

namespace {

// Written before the terminal is taken and read in the handler: a plain copy
// that the armed flag publishes.
termios saved_settings{};
int saved_fd = -1;
std::atomic<bool> armed{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void give_back_then_end(int number) {
    if (armed.load(std::memory_order_acquire)) ::tcsetattr(saved_fd, TCSANOW, &saved_settings);
    // The output's room past its file's end goes back before the process ends.
    give_back_room_past_end();
    // The same signal again, by its default action: a crash ends as a crash.
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigemptyset(&usual.sa_mask);
    ::sigaction(number, &usual, nullptr);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, number);
    ::sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    ::raise(number);
    ::_exit(128 + number);  // not reached: the default action ends the process
}

// The handler in one call, which gives the action before it: a signal
// ignored at start gets SIG_IGN back. The caller blocks the signal meanwhile,
// and putting SIG_IGN back drops one that came in between, as it would have
// been dropped.
void install_unless_ignored(int number, const struct sigaction& action) {
    struct sigaction before {};
    if (::sigaction(number, &action, &before) == 0 && before.sa_handler == SIG_IGN)
        ::sigaction(number, &before, nullptr);
}

}  // namespace

void restore_terminal_on_ending_signals() {
    // Every signal whose default action ends the process, but the break
    // signals (read by the watch), SIGPIPE and SIGXFSZ (ignored: they come
    // back as failed writes) and SIGKILL.
    static const int ending[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                 SIGIO,   SIGSYS,  SIGTRAP, SIGPWR,    SIGSTKFLT,
                                 SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT};
    struct sigaction action {};
    action.sa_handler = give_back_then_end;
    sigemptyset(&action.sa_mask);
    // A crash in the handler itself ends the process by its default action.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigset_t installed, before;
    sigemptyset(&installed);
    for (int number : ending) sigaddset(&installed, number);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&installed, number);
    ::sigprocmask(SIG_BLOCK, &installed, &before);
    for (int number : ending) install_unless_ignored(number, action);
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) install_unless_ignored(number, action);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
}

void terminal_to_restore_on_signal(int fd, const termios& settings) {
    armed.store(false, std::memory_order_release);
    saved_fd = fd;
    saved_settings = settings;
    armed.store(true, std::memory_order_release);
}

void no_terminal_to_restore_on_signal() { armed.store(false, std::memory_order_release); }

}  // namespace vornelix
