#include "output/fd_sink.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/break_notice.hpp"
#include "core/descriptor_wait.hpp"
#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"
#include "output/output_failure.hpp"

namespace vornelix {

namespace {

// After a break, how long an output may take nothing before it is given up.
constexpr int reader_grace_ms = 100;

[[noreturn]] void throw_write_failure(int host_error) {
    if (host_error == EPIPE) throw ReaderGone{};
    throw DeviceFailure{run_time_error_for(HostOperation::write_output, host_error)};
}

}  // namespace

ssize_t FdSink::default_write(int fd, const void* bytes, std::size_t n) {
    return ::write(fd, bytes, n);
}

ssize_t FdSink::socket_write(int fd, const void* bytes, std::size_t n) {
    return ::send(fd, bytes, n, MSG_DONTWAIT | MSG_NOSIGNAL);
}

bool FdSink::wait_until_writable() {
    if (gave_up_) return false;
    if (!break_seen_) {
        const WaitResult waited = wait_for_descriptor(fd_, POLLOUT, breaks_ ? breaks_->wake_fd() : -1);
        if (waited == WaitResult::ready) return true;
        if (waited == WaitResult::failed) throw DeviceFailure{error::device_io_error};
        break_seen_ = true;
    }
    // A reader that still takes the report (a terminal being read) gets the
    // rest of this write; the break is then acted on at the report's next
    // step, at the start of a line.
    pollfd output{fd_, POLLOUT, 0};
    int ready;
    while ((ready = ::poll(&output, 1, reader_grace_ms)) < 0 && errno == EINTR) {
    }
    if (ready > 0) return true;
    gave_up_ = true;
    if (breaks_->break_pending()) end_wait_for_break();
    return false;
}

void FdSink::write(Text bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        std::size_t piece = left;
        if (waits_for_room_) {
            if (!wait_until_writable()) return;
            piece = std::min<std::size_t>(left, PIPE_BUF);
        }
        const ssize_t written = system_write_(fd_, next, piece);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A non-blocking output: no byte may be lost, unless a break
            // ends the run while the reader takes nothing.
            if (wait_until_writable()) continue;
            return;
        }
        if (written < 0) throw_write_failure(errno);
        if (written == 0) throw_write_failure(EIO);  // takes nothing and says nothing
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace vornelix
