#include "output/output_setup.hpp"

#include <cerrno>
#include <cstdlib>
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

int columns_width(const char* columns) {
    if (!columns || !*columns) return 0;
    int width = 0;
    for (const char* c = columns; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        width = width * 10 + (*c - '0');
        if (width > largest_columns_width) return 0;
    }
    return width;
}

OutputSetup detect_output_setup() {
    const bool redirected = !::isatty(STDOUT_FILENO);
    // A redirected report is broken at the width the user sets, so that it
    // does not depend on the window it was made in; on the console the
    // screen's width always holds.
    if (redirected)
        if (const int width = columns_width(std::getenv("COLUMNS"))) return {redirected, width};
    return {redirected, find_line_width()};
}

}  // namespace vornelix
