/*
 * Switches the controlling terminal to unechoed, key-by-key input and later puts the saved
 * settings back. take() keeps the old settings in before_, which restore() and the ending signals'
 * handler both use. The taken_ flag turns a repeated take() or restore() into a no-op, and the
 * destructor restores before it closes.
 */
#include "keys/terminal_modes.hpp"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

#include "core/host_errors.hpp"
#include "keys/ending_signals.hpp"

namespace vornelix {

namespace {

// An interrupted change is made again: a terminal left half set stays so.
bool set_modes(int fd, const termios& modes) {
    for (;;) {
        if (::tcsetattr(fd, TCSANOW, &modes) == 0) return true;
        if (errno != EINTR) return false;
    }
}

}  // namespace

TerminalModes::TerminalModes(bool may_take) : may_take_(may_take) {
    while ((fd_ = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)) < 0 && errno == EINTR) {
    }
    // Other failures leave fd_ at -1, which usable() reports as no terminal.
    if (fd_ < 0 && out_of_descriptors(errno))
        throw std::system_error(errno, std::generic_category(), "/dev/tty");
}

TerminalModes::~TerminalModes() {
    restore();
    if (fd_ >= 0) ::close(fd_);
}

bool TerminalModes::in_foreground() const {
    const pid_t group = ::tcgetpgrp(fd_);
    // A failed tcgetpgrp gives -1, so no terminal counts as not in the foreground.
    return group >= 0 && group == ::getpgrp();
}

void TerminalModes::take() {
    if (taken() || !usable()) return;
    termios now{};
    if (::tcgetattr(fd_, &now) != 0) return;
    termios keys = now;
    // ISIG stays as it was, so Ctrl+C can still raise SIGINT.
    keys.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    keys.c_iflag &= ~static_cast<tcflag_t>(IXON);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    before_ = now;
    // Known to the ending signals' handler before the settings change.
    terminal_to_restore_on_signal(fd_, before_);
    if (!set_modes(fd_, keys)) {
        no_terminal_to_restore_on_signal();
        return;
    }
    taken_.store(true, std::memory_order_release);
}

void TerminalModes::restore() {
    if (!taken()) return;
    set_modes(fd_, before_);
    // Withdrawn only after the settings are back: an ending signal in between still finds them.
    no_terminal_to_restore_on_signal();
    taken_.store(false, std::memory_order_release);
}

void TerminalModes::leave_to_the_file() {
    // Cleared first, so a take() that starts during the restore finds the terminal unusable.
    may_take_.store(false, std::memory_order_release);
    restore();
}

void TerminalModes::discard_typed_keys() {
    if (taken()) ::tcflush(fd_, TCIFLUSH);
}

}  // namespace vornelix
