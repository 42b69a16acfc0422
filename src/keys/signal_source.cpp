#include "keys/signal_source.hpp"

#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <stdexcept>
#include <sys/signalfd.h>
#include <system_error>
#include <unistd.h>

namespace vornelix {

namespace {

std::atomic<bool> source_exists{false};

void ignore_signal(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

bool ignored_at_start(int number) {
    struct sigaction action {};
    return ::sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

void set_blocked(int number, int how) {
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, number);
    ::pthread_sigmask(how, &one, nullptr);
}

}  // namespace

bool is_break_signal(int number) {
    return number == SIGINT || number == SIGTERM || number == SIGHUP || number == SIGQUIT;
}

SignalSource::SignalSource() {
    if (source_exists.exchange(true)) throw std::logic_error("a second signal source");
    sigemptyset(&watched_);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
        if (!ignored_at_start(number)) sigaddset(&watched_, number);
    sigaddset(&watched_, SIGCONT);
    // Signals left unblocked would end the process by their default action,
    // with the terminal still taken.
    if (const int failure = ::pthread_sigmask(SIG_BLOCK, &watched_, nullptr)) {
        source_exists.store(false);
        throw std::system_error(failure, std::generic_category(), "pthread_sigmask");
    }
    fd_ = ::signalfd(-1, &watched_, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0) {
        const int failure = errno;
        ::pthread_sigmask(SIG_UNBLOCK, &watched_, nullptr);
        source_exists.store(false);
        throw std::system_error(failure, std::generic_category(), "signalfd");
    }
    ignore_signal(SIGTTIN);
    ignore_signal(SIGTTOU);
}

SignalSource::~SignalSource() {
    // The signals stay blocked: what came and was not read dies with the process.
    ::close(fd_);
    source_exists.store(false);
}

int SignalSource::next() {
    signalfd_siginfo info;
    for (;;) {
        const ssize_t n = ::read(fd_, &info, sizeof info);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof info)) return 0;
        return static_cast<int>(info.ssi_signo);
    }
}

void SignalSource::stop_process() {
    // SIGTSTP keeps its default action, unblocked only for the moment of the stop.
    set_blocked(SIGTSTP, SIG_UNBLOCK);
    ::raise(SIGTSTP);
    set_blocked(SIGTSTP, SIG_BLOCK);
}

}  // namespace vornelix
