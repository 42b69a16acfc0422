/*
 * Fills closed standard descriptors, picks the one the report is written to and builds its sink.
 * open_report_descriptor() sorts standard output by its fstat() type, and the flags it returns
 * decide in standard_output_sink() how writes are made. The filling has to come first: with
 * descriptor 1 closed, fstat() would fail and a later open could take that number.
 */
#include "app/standard_streams.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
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

namespace {

// The master side of a pseudo-terminal answers TIOCGPTN; a slave side or any
// other terminal does not.
bool is_terminal_slave_side(int fd) {
    unsigned int number = 0;
    return ::isatty(fd) && ::ioctl(fd, TIOCGPTN, &number) != 0;
}

}  // namespace

ReportDescriptor open_report_descriptor() {
    struct stat output {};
    if (::fstat(STDOUT_FILENO, &output) != 0) return {STDOUT_FILENO, false};
    if (S_ISSOCK(output.st_mode)) return {STDOUT_FILENO, true};
    const bool pipe = S_ISFIFO(output.st_mode);
    // A character device alone is not enough: /dev/null is one but fails isatty(), so it is
    // written as given.
    if (!pipe && !(S_ISCHR(output.st_mode) && is_terminal_slave_side(STDOUT_FILENO)))
        return {STDOUT_FILENO, false};
    const bool blocks = (::fcntl(STDOUT_FILENO, F_GETFL) & O_NONBLOCK) == 0;
    const ReportDescriptor as_given{STDOUT_FILENO, false, pipe && blocks};
    const std::string own = "/proc/self/fd/" + std::to_string(STDOUT_FILENO);
    int fd;
    // O_NONBLOCK belongs to the open file description, which dup() would share; a new open through
    // /proc leaves the shell's own blocking mode alone. O_NOCTTY keeps a terminal from becoming
    // the controlling one.
    while ((fd = ::open(own.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) < 0 &&
           errno == EINTR) {
    }
    if (fd < 0) {
        if (out_of_descriptors(errno))
            throw std::system_error(errno, std::generic_category(), "standard output");
        return as_given;  // no such open here: the shell's own file, as it is
    }
    struct stat reopened {};
    // Device, inode and device number must all match, or the path led to another object and the
    // new descriptor is given up.
    if (::fstat(fd, &reopened) != 0 || reopened.st_dev != output.st_dev ||
        reopened.st_ino != output.st_ino || reopened.st_rdev != output.st_rdev) {
        ::close(fd);
        return as_given;
    }
    return {fd, false};
}

std::unique_ptr<FdSink> standard_output_sink(const ReportDescriptor& output,
                                             const BreakNotice& breaks) {
    auto sink = output.is_socket ? std::make_unique<FdSink>(output.fd, FdSink::socket_write)
                                 : std::make_unique<FdSink>(output.fd);
    sink->end_waits_on_break(breaks);
    if (output.is_blocking_pipe) sink->wait_for_room_before_each_write();
    return sink;
}

}  // namespace vornelix
