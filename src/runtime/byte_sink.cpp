/*
 * Pushes report bytes to a descriptor until the system has taken them all or a failure is thrown.
 * OutputBuffer hands over its block when an item does not fit, FdSink::write loops until nothing
 * is left, and errno becomes an exception that keeps a closed pipe apart from a full or failing
 * device.
 */
#include "runtime/byte_sink.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "runtime/output_failure.hpp"
#include "runtime/run_time_error.hpp"

namespace vornelix {

namespace {

[[noreturn]] void throw_write_failure(int host_error) {
    switch (host_error) {
    case EPIPE:
        throw ReaderGone{};
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // past the file size limit: SIGXFSZ is ignored
        throw DeviceFailure{error::disk_full};
    default:
        throw DeviceFailure{error::device_io_error};
    }
}

}  // namespace

ssize_t FdSink::default_write(int fd, const void* bytes, std::size_t n) {
    return ::write(fd, bytes, n);
}

// Waits without a time limit. A hang-up or an error also gives true, as poll reports those
// unasked; the repeated write then gets the real errno.
bool wait_until_writable(int fd) {
    pollfd writable{fd, POLLOUT, 0};
    for (;;) {
        if (::poll(&writable, 1, -1) >= 0) return true;
        if (errno != EINTR) return false;
    }
}

void FdSink::write(Text bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = system_write_(fd_, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking standard output: no byte may be lost.
            if (wait_until_writable(fd_)) continue;
            throw_write_failure(errno);
        }
        if (written < 0) throw_write_failure(errno);
        if (written == 0) throw_write_failure(EIO);  // takes nothing and says nothing
        // A short write is normal: with 10 bytes left and 4 taken, the next turn sends the last 6.
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

void OutputBuffer::put_past_end(Text bytes) {
    // Drained first so that earlier bytes stay ahead; used_ is then 0, and an item of exactly
    // capacity bytes still fits.
    flush();
    if (bytes.size() > capacity) {
        sink_.write(bytes);
        return;
    }
    std::memcpy(data_, bytes.data(), bytes.size());
    used_ = bytes.size();
}

}  // namespace vornelix
