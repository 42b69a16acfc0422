#include "app/standard_streams.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/host_errors.hpp"

namespace vornelix {

int open_closed_standard_streams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // The lowest free number is this one: those below it are open.
        int opened;
        while ((opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY)) < 0 &&
               errno == EINTR) {
        }
        if (opened < 0) return errno;
        if (opened != fd) {
            ::close(opened);
            return EBADF;
        }
    }
    return 0;
}

ReportDescriptor open_report_descriptor() {
    struct stat output {};
    if (::fstat(STDOUT_FILENO, &output) != 0 || S_ISREG(output.st_mode))
        return {STDOUT_FILENO, false};
    if (S_ISSOCK(output.st_mode)) return {STDOUT_FILENO, true};
    const std::string own = "/proc/self/fd/" + std::to_string(STDOUT_FILENO);
    int fd;
    while ((fd = ::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0 &&
           errno == EINTR) {
    }
    if (fd < 0) {
        if (out_of_descriptors(errno))
            throw std::system_error(errno, std::generic_category(), "standard output");
        return {STDOUT_FILENO, false};  // no such open here: the shell's own file, as it is
    }
    struct stat reopened {};
    if (::fstat(fd, &reopened) != 0 || reopened.st_dev != output.st_dev ||
        reopened.st_ino != output.st_ino || reopened.st_rdev != output.st_rdev) {
        ::close(fd);
        return {STDOUT_FILENO, false};
    }
    return {fd, false};
}

}  // namespace vornelix
