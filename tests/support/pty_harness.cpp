/*
 * Drives a program on a pseudo-terminal through its master side: keys are written there, and
 * drain() moves what the program writes into the collected screen text. The waits are loops that
 * test a condition, drain for a few milliseconds and test again until a steady-clock deadline.
 * Draining meanwhile is needed because a program blocked on a full terminal would never reach the
 * state waited for.
 */
#include "pty_harness.hpp"

#include <cerrno>
#include <cstring>
#include <optional>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/ioctl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

namespace harness {

namespace {

// A terminal the test described is kept; otherwise the defaults give one of 80 columns by 24 rows,
// since without one the master descriptor would be -1.
ProgramOptions on_a_terminal(ProgramOptions options) {
    if (!options.terminal) options.terminal.emplace();
    return options;
}

}  // namespace

PtySession::PtySession(ProgramOptions options) : program_(on_a_terminal(std::move(options))) {}

void PtySession::type(std::string_view keys) {
    // A write may take only part of the keys or be interrupted, and both cases go on with the
    // rest; another failure drops what is left without telling the caller.
    std::size_t done = 0;
    while (done < keys.size()) {
        const ssize_t n = ::write(program_.terminal(), keys.data() + done, keys.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// One call makes at most one read, so a limit of 50 ms is the longest wait for first output, not a
// time spent collecting. A timeout or failed read leaves the screen text as it was.
void PtySession::drain(std::chrono::milliseconds limit) {
    pollfd poll_master{program_.terminal(), POLLIN, 0};
    if (::poll(&poll_master, 1, static_cast<int>(limit.count())) <= 0) return;
    char buffer[65536];
    const ssize_t n = ::read(program_.terminal(), buffer, sizeof buffer);
    if (n > 0) screen_.append(buffer, static_cast<std::size_t>(n));
}

// The whole collected text is searched, so a match from before the latest keys counts at once.
bool PtySession::wait_for(std::string_view text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (screen_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        drain(std::min(left, std::chrono::milliseconds(50)));
    }
    return true;
}

// Gives -1 when the time is up with the program still running.
int PtySession::wait_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::optional<int> status = program_.exit_status_now();
    while (!status) {
        drain(std::chrono::milliseconds(20));
        if ((status = program_.exit_status_now())) break;
        if (std::chrono::steady_clock::now() > deadline) return -1;
    }
    // What the program wrote just before it ended.
    for (int i = 0; i < 5; ++i) drain(std::chrono::milliseconds(10));
    return *status;
}

// Any growth starts the quiet time anew. With quiet at 50 ms and rounds of 20 ms, silence is seen
// at about 20, 40 and 60 ms, and the third round returns true.
bool PtySession::wait_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto last_change = std::chrono::steady_clock::now();
    std::size_t seen = screen_.size();
    while (std::chrono::steady_clock::now() < deadline) {
        drain(std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        if (screen_.size() != seen) {
            seen = screen_.size();
            last_change = now;
        } else if (now - last_change >= quiet) {
            return true;
        }
    }
    return false;
}

// The size is to be taken before the action whose output is awaited; an equal size does not count
// as more.
bool PtySession::wait_for_more(std::size_t size, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (screen_.size() <= size) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        drain(std::chrono::milliseconds(20));
    }
    return true;
}

bool PtySession::wait_settings_changed(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (same_settings(settings(), settings_before())) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        drain(std::chrono::milliseconds(5));
    }
    return true;
}

bool PtySession::wait_settings_restored(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!same_settings(settings(), settings_before())) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        drain(std::chrono::milliseconds(5));
    }
    return true;
}

// The quiet time applies to each poll afresh, and enough is a threshold, not a cap: with enough at
// 10 and a first read of 300 bytes, all 300 are returned.
std::string read_until_quiet(int fd, std::chrono::milliseconds quiet, std::size_t enough) {
    std::string bytes;
    char buffer[65536];
    pollfd readable{fd, POLLIN, 0};
    while (bytes.size() < enough && ::poll(&readable, 1, static_cast<int>(quiet.count())) > 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

void PtySession::signal_foreground(int number) const {
    const pid_t group = foreground_group();
    // A negative pid addresses the whole group. Without the check, a failed lookup of -1 would
    // become pid 1, and 0 would signal the test's own group.
    if (group > 0) ::kill(-group, number);
}

pid_t PtySession::foreground_group() const { return ::tcgetpgrp(program_.terminal()); }

bool PtySession::wait_keys_read(std::chrono::milliseconds limit) {
    const char* name = ::ptsname(program_.terminal());
    // O_NOCTTY keeps this open from making the terminal the test's own controlling one.
    const int slave = name ? ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (slave < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Starting at 1 makes a first ioctl that fails come out as false rather than as an empty
    // queue.
    int unread = 1;
    while (::ioctl(slave, FIONREAD, &unread) == 0 && unread > 0 &&
           std::chrono::steady_clock::now() < deadline)
        drain(std::chrono::milliseconds(1));
    ::close(slave);
    return unread == 0;
}

bool PtySession::wait_paused(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const std::string wchan = "/proc/" + std::to_string(program_.pid()) + "/wchan";
    for (;;) {
        std::ifstream in(wchan);
        std::string waits_in;
        std::getline(in, waits_in);
        // The kernel's wait channel names a futex while the process's main thread sleeps on a lock
        // or condition. That can be momentary, so 50 ms without output must confirm it, or the
        // loop tries again.
        if (waits_in.find("futex") != std::string::npos && wait_quiet(std::chrono::milliseconds(50), std::chrono::milliseconds(200)))
            return true;
        if (std::chrono::steady_clock::now() > deadline || program_.exit_status_now()) return false;
        drain(std::chrono::milliseconds(2));
    }
}

// Reading takes the bytes out of the terminal's queue, so the program will no longer get them and
// a second call does not return them again.
std::string PtySession::unread_input() const {
    const char* name = ::ptsname(program_.terminal());
    const int slave = name ? ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (slave < 0) return "(the terminal could not be opened)";
    termios before{};
    ::tcgetattr(slave, &before);
    // Without line editing a line not yet ended is readable too.
    termios raw = before;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    // With both values at zero a read on an empty queue returns at once, which ends the loop
    // below.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(slave, TCSANOW, &raw);
    std::string unread;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(slave, buffer, sizeof buffer)) > 0) unread.append(buffer, static_cast<std::size_t>(n));
    ::tcsetattr(slave, TCSANOW, &before);
    ::close(slave);
    return unread;
}

termios PtySession::settings() const {
    termios now{};
    ::tcgetattr(program_.terminal(), &now);
    return now;
}

// Only the four mode words and the control characters are compared, not the line speeds.
bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool pseudo_terminal_available() {
    // The probe runs once, on the first call, and its answer holds for the rest of the process.
    static const bool available = [] {
        int master = -1;
        int slave = -1;
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return false;
        ::close(master);
        ::close(slave);
        return true;
    }();
    return available;
}

}  // namespace harness
