#include "runtime/keyboard_watch.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace vornelix {

namespace {

// The write end of the watch's pipe: all a signal handler does is put the
// signal's number into it.
int signal_pipe = -1;

extern "C" void note_signal(int number) {
    const int saved_errno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_pipe, &byte, 1);
    errno = saved_errno;
}

constexpr unsigned char wake_stop = 0;     // the thread is to end
constexpr unsigned char wake_look = 0xFF;  // look again at the terminal

void catch_signal(int number, bool unless_ignored) {
    struct sigaction action {};
    if (unless_ignored) {
        // A run started with the signal ignored (nohup, a background job of a
        // shell without job control) keeps it ignored.
        if (::sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) return;
    }
    action = {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

void ignore_signal(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(number, &action, nullptr);
}

bool is_break_signal(int number) {
    return number == SIGINT || number == SIGTERM || number == SIGHUP || number == SIGQUIT;
}

[[noreturn]] void throw_system_error(const char* what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

KeyboardWatch::KeyboardWatch(bool report_goes_down_a_pipe)
    : may_take_terminal_(!report_goes_down_a_pipe) {
    int ends[2];
    if (::pipe(ends) != 0) throw_system_error("pipe");
    wake_read_ = ends[0];
    wake_write_ = ends[1];
    for (int fd : ends) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    terminal_ = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);

    signal_pipe = wake_write_;
    // A run in the background is never stopped for touching its terminal.
    ignore_signal(SIGTTIN);
    ignore_signal(SIGTTOU);
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) catch_signal(number, true);
    catch_signal(SIGCONT, false);

    thread_ = std::thread(&KeyboardWatch::run, this);
    thread_running_ = true;
}

KeyboardWatch::~KeyboardWatch() {
    hand_back();
    signal_pipe = -1;
    if (terminal_ >= 0) ::close(terminal_);
    ::close(wake_read_);
    ::close(wake_write_);
}

void KeyboardWatch::install() {
    installed_.store(true, std::memory_order_release);
    const unsigned char byte = wake_look;
    [[maybe_unused]] const ssize_t written = ::write(wake_write_, &byte, 1);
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
    // system's. After the continue, the next look takes the terminal again
    // if the program is still in the foreground.
    restore_terminal();
    struct sigaction ours {}, stop {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGTSTP, &stop, &ours);
    ::raise(SIGTSTP);
    ::sigaction(SIGTSTP, &ours, nullptr);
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
    const auto now = std::chrono::steady_clock::now();
    if (!requests_.break_pending()) {
        break_posted_ = now;
    } else if (now - break_posted_ >= std::chrono::seconds(1)) {
        // The report has not come to a check_break for a second since the
        // first break (it waits on a device that sends nothing): a second
        // break ends the run here, with the terminal handed back.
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

KeyboardWatch::WakeUps KeyboardWatch::read_wake_ups() {
    WakeUps wake;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(wake_read_, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return wake;
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == wake_stop) {
                wake.stop = true;
            } else if (bytes[i] != wake_look) {
                wake.ends_wait |= is_break_signal(bytes[i]);
                handle_signal(bytes[i]);
            }
        }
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
    for (;;) {
        bool reading = false;
        if (may_read_keys() && in_foreground()) {
            take_terminal();
            reading = taken_;
        }
        pollfd watched[2] = {{wake_read_, POLLIN, 0}, {reading ? terminal_ : -1, POLLIN, 0}};
        // A lone ESC is a key once the terminal sends nothing more; in the
        // background, look now and then whether the program is back in front.
        int timeout = -1;
        if (reading && decoder_.pending())
            timeout = 50;
        else if (may_read_keys() && !reading)
            timeout = 250;
        const int ready = ::poll(watched, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (ready == 0) {
            if (reading) post_keys(decoder_.finish_pending());
            continue;
        }
        if (watched[0].revents & POLLIN) {
            if (read_wake_ups().stop) return;
        }
        if (reading && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))) read_keys();
    }
}

void KeyboardWatch::stop_thread() {
    if (!thread_running_) return;
    const unsigned char byte = wake_stop;
    while (::write(wake_write_, &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
    thread_running_ = false;
}

void KeyboardWatch::wait_for_key() {
    stop_thread();
    if (terminal_ >= 0 && !terminal_gone_ && in_foreground()) take_terminal();
    if (!taken_) return;
    ::tcflush(terminal_, TCIFLUSH);
    for (;;) {
        pollfd watched[2] = {{wake_read_, POLLIN, 0}, {terminal_, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[0].revents & POLLIN) {
            if (read_wake_ups().ends_wait) return;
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
