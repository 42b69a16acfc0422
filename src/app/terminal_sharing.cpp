#include "app/terminal_sharing.hpp"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace vornelix {

namespace {

bool is_pipe_or_socket(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// The controlling terminal's device, from the process's own status line (its
// seventh field); 0 when there is none.
dev_t controlling_terminal_device() {
    std::ifstream status_file("/proc/self/stat");
    std::string line;
    if (!std::getline(status_file, line)) return 0;
    // The command's name may itself hold blanks or parentheses, so the last ')' ends it, not the
    // first.
    const std::size_t name_end = line.rfind(')');
    if (name_end == std::string::npos) return 0;
    // After the command's name: state, parent, group, session, terminal.
    std::istringstream fields(line.substr(name_end + 1));
    std::string state;
    long parent = 0, group = 0, session = 0, terminal = 0;
    if (!(fields >> state >> parent >> group >> session >> terminal)) return 0;
    const auto number = static_cast<unsigned long>(terminal);
    // The major number is in bits 8 to 19, the minor in bits 0 to 7 and 20 to 31: 34817 (0x8801)
    // gives major 136, minor 1.
    return ::makedev((number >> 8) & 0xfff, (number & 0xff) | ((number >> 12) & 0xfff00));
}

}  // namespace

bool may_take_terminal() {
    return !is_pipe_or_socket(STDIN_FILENO) && !is_pipe_or_socket(STDOUT_FILENO);
}

bool is_controlling_terminal(int fd) {
    struct stat file {};
    if (::fstat(fd, &file) != 0 || !S_ISCHR(file.st_mode)) return false;
    if (file.st_rdev == ::makedev(5, 0)) return true;  // /dev/tty
    const dev_t terminal = controlling_terminal_device();
    return terminal != 0 && file.st_rdev == terminal;
}

}  // namespace vornelix
