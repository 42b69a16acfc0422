#include "output/output_setup.hpp"

#include <cerrno>
#include <fcntl.h>
#include <initializer_list>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vornelix {

namespace {

int terminal_width(int fd) {
    winsize size{};
    if (::isatty(fd) && ::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 0;
}

int find_line_width() {
    for (int fd : {STDOUT_FILENO, STDIN_FILENO, STDERR_FILENO})
        if (int width = terminal_width(fd)) return width;
    int tty;
    while ((tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK)) < 0 && errno == EINTR) {
    }
    if (tty >= 0) {
        const int width = terminal_width(tty);
        ::close(tty);
        if (width) return width;
    }
    return 80;
}

}  // namespace

OutputSetup detect_output_setup() {
    return {!::isatty(STDOUT_FILENO), find_line_width()};
}

}  // namespace vornelix
