#include "runtime/keyboard_watch.hpp"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <new>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <system_error>
#include <unistd.h>

namespace vornelix {

namespace {

void ignore_signal(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

// A run started with a signal ignored (nohup, a background job of a shell
// without job control) keeps it ignored.
bool ignored_at_start(int number) {
    struct sigaction action {};
    return ::sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

bool is_break_signal(int number) {
    return number == SIGINT || number == SIGTERM || number == SIGHUP || number == SIGQUIT;
}

[[noreturn]] void throw_system_error(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void set_blocked(int number, int how) {
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, number);
    ::pthread_sigmask(how, &one, nullptr);
}

}  // namespace

KeyboardWatch::KeyboardWatch(bool report_goes_down_a_pipe)
    : may_take_terminal_(!report_goes_down_a_pipe) {
    sigset_t watched;
    sigemptyset(&watched);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP})
        if (!ignored_at_start(number)) sigaddset(&watched, number);
    sigaddset(&watched, SIGCONT);
    // Before the thread starts, which inherits the mask: no thread takes
    // these signals itself, they wait for the watch's descriptor.
    ::pthread_sigmask(SIG_BLOCK, &watched, nullptr);
    signals_ = ::signalfd(-1, &watched, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals_ < 0) throw_system_error("signalfd");
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) throw_system_error("eventfd");
    terminal_ = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (terminal_ < 0 && (errno == EMFILE || errno == ENFILE)) throw_system_error("/dev/tty");

    // A run in the background is never stopped for touching its terminal.
    ignore_signal(SIGTTIN);
    ignore_signal(SIGTTOU);

    thread_ = std::thread(&KeyboardWatch::run, this);
    thread_running_ = true;
}

KeyboardWatch::~KeyboardWatch() {
    hand_back();
    if (terminal_ >= 0) ::close(terminal_);
    ::close(signals_);
    ::close(wake_);
}

void KeyboardWatch::wake_thread() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
}

void KeyboardWatch::install() {
    installed_.store(true, std::memory_order_release);
    wake_thread();
}

void KeyboardWatch::discard_typed_keys() {
    if (taken_.load(std::memory_order_acquire)) ::tcflush(terminal_, TCIFLUSH);
}

bool KeyboardWatch::in_foreground() const {
    const pid_t group = ::tcgetpgrp(terminal_);
    return group >= 0 && group == ::getpgrp();
}

bool KeyboardWatch::may_read_keys() const {
    return installed_.load(std::memory_order_acquire) && terminal_ >= 0 && !terminal_gone_ &&
           may_take_terminal_;
}

void KeyboardWatch::take_terminal() {
    if (taken_ || !may_take_terminal_ || terminal_ < 0 || terminal_gone_) return;
    termios now{};
    if (::tcgetattr(terminal_, &now) != 0) return;
    termios keys = now;
    keys.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    keys.c_iflag &= ~static_cast<tcflag_t>(IXON);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    if (::tcsetattr(terminal_, TCSANOW, &keys) != 0) return;
    before_ = now;
    taken_ = true;
}

void KeyboardWatch::restore_terminal() {
    if (!taken_) return;
    ::tcsetattr(terminal_, TCSANOW, &before_);
    taken_ = false;
}

void KeyboardWatch::suspend() {
    // The terminal goes back to the shell as it was; the stop itself is the
    // system's (SIGTSTP keeps its default action, unblocked here only for the
    // moment of the stop). After the continue, the next look takes the
    // terminal again if the program is still in the foreground.
    restore_terminal();
    set_blocked(SIGTSTP, SIG_UNBLOCK);
    ::raise(SIGTSTP);
    set_blocked(SIGTSTP, SIG_BLOCK);
}

void KeyboardWatch::post_keys(const std::vector<Key>& keys) {
    KeyRequests all;
    const bool paused = requests_.paused();
    for (Key key : keys) {
        const KeyRequests one = requests_for(key, paused);
        all.break_run |= one.break_run;
        all.pause |= one.pause;
        all.printer_echo |= one.printer_echo;
    }
    requests_.post(all);
}

void KeyboardWatch::handle_signal(int number) {
    if (number == SIGTSTP) {
        suspend();
        return;
    }
    if (!is_break_signal(number)) return;  // SIGCONT: the next look does the rest
    if (requests_.break_pending()) {
        // The first break has not been acted on yet: the second ends the run
        // here, with the terminal handed back.
        restore_terminal();
        ::_exit(130);
    }
    // The interrupt key is the break key; while paused it only resumes. The
    // other signals end the run even from a pause.
    if (number == SIGINT)
        post_keys({Key::break_key});
    else
        requests_.post({.break_run = true});
}

bool KeyboardWatch::read_signals() {
    bool ends_wait = false;
    signalfd_siginfo info;
    for (;;) {
        const ssize_t n = ::read(signals_, &info, sizeof info);
        if (n < 0 && errno == EINTR) continue;
        if (n != static_cast<ssize_t>(sizeof info)) return ends_wait;
        const int number = static_cast<int>(info.ssi_signo);
        ends_wait |= is_break_signal(number);
        handle_signal(number);
    }
}

void KeyboardWatch::read_keys() {
    char bytes[256];
    const ssize_t n = ::read(terminal_, bytes, sizeof bytes);
    if (n > 0) {
        post_keys(decoder_.feed(Text(bytes, static_cast<std::size_t>(n))));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR && in_foreground())) {
        terminal_gone_ = true;  // hung up
    }
}

void KeyboardWatch::run() {
    while (!stop_.load(std::memory_order_acquire)) {
        try {
            watch_once();
        } catch (const std::bad_alloc&) {
            // No memory for the keys just read: they are lost, the watch goes on.
        }
    }
}

void KeyboardWatch::watch_once() {
    bool reading = false;
    if (may_read_keys() && in_foreground()) {
        take_terminal();
        reading = taken_;
    }
    pollfd watched[3] = {{signals_, POLLIN, 0},
                         {wake_, POLLIN, 0},
                         {reading ? terminal_ : -1, POLLIN, 0}};
    // A lone ESC is a key once the terminal sends nothing more; in the
    // background, look now and then whether the program is back in front.
    int timeout = -1;
    if (reading && decoder_.pending())
        timeout = 50;
    else if (may_read_keys() && !reading)
        timeout = 250;
    const int ready = ::poll(watched, 3, timeout);
    if (ready < 0) return;  // EINTR: look again
    if (ready == 0) {
        if (reading) post_keys(decoder_.finish_pending());
        return;
    }
    if (watched[1].revents & POLLIN) {
        std::uint64_t count;
        [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
    }
    if (watched[0].revents & POLLIN) read_signals();
    if (reading && (watched[2].revents & (POLLIN | POLLHUP | POLLERR))) read_keys();
}

void KeyboardWatch::stop_thread() {
    if (!thread_running_) return;
    stop_.store(true, std::memory_order_release);
    wake_thread();
    thread_.join();
    thread_running_ = false;
}

void KeyboardWatch::wait_for_key() {
    stop_thread();
    if (terminal_ >= 0 && !terminal_gone_ && in_foreground()) take_terminal();
    if (!taken_) return;
    ::tcflush(terminal_, TCIFLUSH);
    for (;;) {
        pollfd watched[2] = {{signals_, POLLIN, 0}, {terminal_, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[0].revents & POLLIN) {
            if (read_signals()) return;
            // Back from a stop: in the foreground the wait goes on, in the
            // background no key can come.
            if (!taken_ && in_foreground()) take_terminal();
            if (!taken_) return;
            continue;
        }
        if (!(watched[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char key[64];
        const ssize_t n = ::read(terminal_, key, sizeof key);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return;
        // The rest of the key's escape sequence is part of the key.
        pollfd rest{terminal_, POLLIN, 0};
        for (int i = 0; i < 8 && ::poll(&rest, 1, 30) > 0; ++i)
            if (::read(terminal_, key, sizeof key) <= 0) break;
        ::tcflush(terminal_, TCIFLUSH);
        return;
    }
}

void KeyboardWatch::hand_back() {
    stop_thread();
    restore_terminal();
}

}  // namespace vornelix
