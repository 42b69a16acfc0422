/*
 * Reads a descriptor forward through one fixed window, where begin_ <= next_ <= end_ holds and the
 * bytes from next_ to end_ are read ahead but not yet taken. position_ is the file offset of
 * begin_, so the descriptor stands end_ - begin_ bytes past it, and code that moves the pointers
 * must keep this true. A look short of bytes goes through fill and a long step through
 * skip_past_window. A read of 0 bytes sets ended_, which stops further reads.
 */
#include "input/forward_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"
#include "input/open_error.hpp"
#include "input/output_file.hpp"

namespace vornelix {

ForwardFile::ForwardFile(int fd, bool seekable, std::uint64_t size)
    : fd_(fd), seekable_(seekable), size_(size),
      window_(std::make_unique<unsigned char[]>(window_capacity)),
      begin_(window_.get()), next_(begin_), end_(begin_) {}

ForwardFile::~ForwardFile() { ::close(fd_); }

bool ForwardFile::is_output_file(int output_fd) const {
    return vornelix::is_output_file(fd_, output_fd);
}

// Needs free room behind end_: on a full window the read would ask for 0 bytes, and its result of
// 0 would pass for the end of the file.
std::size_t ForwardFile::read_more(const CallSite& where) {
    unsigned char* const limit = begin_ + window_capacity;
    for (;;) {
        const ssize_t got = ::read(fd_, end_, static_cast<std::size_t>(limit - end_));
        if (got >= 0) {
            end_ += got;
            if (got == 0) ended_ = true;
            return static_cast<std::size_t>(got);
        }
        if (errno == EINTR) continue;
        raise_error(run_time_error_for(seekable_ ? HostOperation::read_file
                                                 : HostOperation::read_device,
                                       errno),
                    where);
    }
}

void ForwardFile::fill(std::size_t n, const CallSite& where) {
    // What is unread moves to the window's start, and reads fill it behind.
    const std::size_t held = static_cast<std::size_t>(end_ - next_);
    if (next_ != begin_) {
        std::memmove(begin_, next_, held);
        // Added before next_ is reset, so position() gives the same value before and after the
        // move.
        position_ += static_cast<std::uint64_t>(next_ - begin_);
        next_ = begin_;
        end_ = begin_ + held;
    }
    while (!ended_ && static_cast<std::size_t>(end_ - next_) < n) read_more(where);
}

// Expects n above the held bytes, as skip ensures, or n - held would wrap. With position_ 0, 50
// bytes in the window, 40 of them taken, n 100 and size_ 120: held is 10, left 90, room 70, so it
// returns 80 and sets ended_.
std::uint64_t ForwardFile::skip_past_window(std::uint64_t n, const CallSite& where) {
    const std::uint64_t held = static_cast<std::uint64_t>(end_ - next_);
    position_ += static_cast<std::uint64_t>(end_ - begin_);
    next_ = end_ = begin_;
    std::uint64_t left = n - held;
    if (seekable_) {
        // A regular file is positioned; what it does not hold is missing.
        const std::uint64_t room = size_ > position_ ? size_ - position_ : 0;
        const std::uint64_t step = left < room ? left : room;
        if (::lseek(fd_, static_cast<off_t>(position_ + step), SEEK_SET) < 0)
            raise_error(run_time_error_for(HostOperation::read_file, errno), where);
        position_ += step;
        if (step < left) ended_ = true;
        return held + step;
    }
    // A device's bytes are read and dropped; what the last read holds past
    // them stays for the next look.
    while (left > 0 && !ended_) {
        const std::size_t got = read_more(where);
        const std::uint64_t dropped = got < left ? got : left;
        next_ += dropped;
        left -= dropped;
        if (next_ == end_) {
            position_ += static_cast<std::uint64_t>(end_ - begin_);
            next_ = end_ = begin_;
        }
    }
    return n - left;
}

std::unique_ptr<ForwardFile> open_forward(const std::string& path, CallSite where) {
    if (path.empty()) raise_error(error::file_not_found, where);
    int fd;
    // An interrupted open (a FIFO waiting for its writer) is made again.
    while ((fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)) < 0 && errno == EINTR) {
    }
    if (fd < 0) raise_error(open_error(errno, path), where);
    struct stat info;
    // A directory can be opened read-only without an error, so it is caught here.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        raise_error(error::path_file_access_error, where);
    }
    const bool seekable = S_ISREG(info.st_mode);
    try {
        // If allocating the window throws, no destructor runs, and the handler below has to close
        // fd.
        return std::make_unique<ForwardFile>(fd, seekable,
                                             seekable ? static_cast<std::uint64_t>(info.st_size) : 0);
    } catch (...) {
        ::close(fd);
        throw;
    }
}

}  // namespace vornelix
