#include "app/prompt_wait.hpp"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "keys/keyboard_watch.hpp"

namespace vornelix {

namespace {

enum class SignalsSaid { go_on, no_key_can_come, break_signal };

// The signals that came during the wait: a break signal or a hang-up ends it;
// after a stop it goes on only in the foreground, where a key can come.
SignalsSaid read_signals(SignalSource& signals, TerminalModes& terminal) {
    bool ends_wait = false;
    while (const int number = signals.next()) {
        if (number == SIGTSTP) stop_for_the_shell(signals, terminal);
        ends_wait |= is_break_signal(number);
    }
    if (ends_wait) return SignalsSaid::break_signal;
    if (terminal.taken() && !terminal.in_foreground()) terminal.restore();
    if (!terminal.taken() && terminal.in_foreground()) terminal.take();
    return terminal.taken() ? SignalsSaid::go_on : SignalsSaid::no_key_can_come;
}

// The rest of the key's escape sequence is part of the key.
void drop_rest_of_key(int fd) {
    char rest[64];
    pollfd more{fd, POLLIN, 0};
    for (int i = 0; i < 8 && ::poll(&more, 1, 30) > 0; ++i)
        if (::read(fd, rest, sizeof rest) <= 0) break;
}

}  // namespace

void wait_for_key(SignalSource& signals, TerminalModes& terminal) {
    if (terminal.fd() >= 0 && terminal.in_foreground()) terminal.take();
    if (!terminal.taken()) return;
    const int fd = terminal.fd();
    ::tcflush(fd, TCIFLUSH);
    for (;;) {
        pollfd watched[2] = {{signals.fd(), POLLIN, 0}, {fd, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[0].revents & POLLIN) {
            const SignalsSaid said = read_signals(signals, terminal);
            if (said == SignalsSaid::go_on) continue;
            return;
        }
        if (!(watched[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char key[64];
        const ssize_t n = ::read(fd, key, sizeof key);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) return;
        drop_rest_of_key(fd);
        ::tcflush(fd, TCIFLUSH);
        return;
    }
}

}  // namespace vornelix
