#include "input/open_binary.hpp"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"
#include "core/file_fields.hpp"
#include "input/name_resolution.hpp"
#include "input/open_error.hpp"

namespace vornelix {

namespace {

// A reserved device name: four letters of a DOS device and a colon.
std::optional<int> reserved_device_error(std::string_view name) {
    if (name.size() < 5 || name[4] != ':') return std::nullopt;
    std::string device(name.substr(0, 4));
    for (char& c : device) c = ascii_upper(c);
    if (device == "PIPE") return error::device_unavailable;
    if (device == "COM1" || device == "COM2") {
        const char* port = device == "COM1" ? "/dev/ttyS0" : "/dev/ttyS1";
        return ::access(port, F_OK) == 0 ? error::bad_file_mode : error::device_unavailable;
    }
    for (std::string_view reserved : {"KYBD", "SCRN", "CONS", "LPT1", "LPT2", "LPT3"})
        if (device == reserved) return error::bad_file_mode;
    return std::nullopt;
}

}  // namespace

BinaryFile open_binary(const FileName& file, const BreakNotice* breaks, CallSite where) {
    const std::string& name = file.name;
    if (name.empty()) raise_error(error::bad_file_name_or_number, where);
    if (auto device_error = reserved_device_error(name)) raise_error(*device_error, where);

    const std::string_view last = std::string_view(name).substr(name.find_last_of('/') + 1);
    if (last.find_first_of("*?") != std::string_view::npos) raise_error(error::bad_file_name, where);

    return BinaryFile(open_input(resolve_path(file, breaks, where), breaks, where));
}

namespace {

// The descriptor of this process that holds the socket `path` leads to, or
// -1: a socket's link under /proc/self/fd cannot be opened again (ENXIO), but
// the process may read its own descriptor. Only the process's own
// descriptors are looked at, never another process's.
int own_socket_descriptor(const std::string& path) {
    struct stat wanted;
    if (::stat(path.c_str(), &wanted) != 0 || !S_ISSOCK(wanted.st_mode)) return -1;
    DIR* fds = ::opendir("/proc/self/fd");
    if (fds == nullptr) return -1;
    int found = -1;
    const int listing = ::dirfd(fds);
    while (const dirent* entry = ::readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || fd == listing) continue;
        struct stat info;
        if (::fstat(static_cast<int>(fd), &info) == 0 && info.st_dev == wanted.st_dev &&
            info.st_ino == wanted.st_ino) {
            found = static_cast<int>(fd);
            break;
        }
    }
    ::closedir(fds);
    return found;
}

}  // namespace

ByteWindow open_input(const std::string& path, const BreakNotice* breaks, CallSite where) {
    if (path.empty()) raise_error(error::file_not_found, where);
    // Not blocking: the open of a FIFO returns at once, and the wait for its
    // writer is the first read's, where a break ends it.
    int fd;
    while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) < 0 &&
           errno == EINTR) {
    }
    bool shared = false;
    if (fd < 0 && errno == ENXIO) {
        const int own = own_socket_descriptor(path);
        if (own >= 0) {
            fd = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
            shared = fd >= 0;
            if (fd < 0) raise_error(open_error(errno, path), where);
        } else {
            errno = ENXIO;
        }
    }
    if (fd < 0) raise_error(open_error(errno, path), where);

    struct stat info;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        raise_error(error::path_file_access_error, where);
    }
    // A stream or a device stays non-blocking (its own open file
    // description): its reads wait in poll, beside the break watch. A
    // description shared with others stays as they have it.
    const InputKind kind = S_ISREG(info.st_mode)                            ? InputKind::regular_file
                           : S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode) ? InputKind::stream
                                                                              : InputKind::device;
    const int flags = ::fcntl(fd, F_GETFL);
    if (kind == InputKind::regular_file && !shared &&
        (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0)) {
        ::close(fd);
        raise_error(error::device_io_error, where);
    }
    ByteWindow opened(fd, kind, breaks);
    if (shared) opened.read_without_waiting_by_call();
    if (S_ISFIFO(info.st_mode)) opened.wait_for_writer();
    return opened;
}

ByteWindow open_regular_file_again(int fd) {
    const std::string own_name = "/proc/self/fd/" + std::to_string(fd);
    int again;
    while ((again = ::open(own_name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
    }
    struct stat first, second;
    if (again >= 0 && (::fstat(fd, &first) != 0 || ::fstat(again, &second) != 0 ||
                       first.st_dev != second.st_dev || first.st_ino != second.st_ino ||
                       !S_ISREG(second.st_mode))) {
        ::close(again);
        again = -1;
    }
    if (again < 0) again = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (again < 0) return ByteWindow();
    return ByteWindow(again, InputKind::regular_file);
}

}  // namespace vornelix
