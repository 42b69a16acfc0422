#include "runtime/byte_sink.hpp"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "runtime/break_watch.hpp"
#include "runtime/descriptor_wait.hpp"

namespace vornelix {

void FdSink::write(Text bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = is_socket_ ? ::send(fd_, next, left, MSG_DONTWAIT | MSG_NOSIGNAL)
                                     : ::write(fd_, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_until_writable()) return;
            continue;
        }
        if (written <= 0) return;  // a failed write is not noticed
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

namespace {

// After a break, how long an output may take nothing before it is given up.
constexpr int reader_grace_ms = 100;

}  // namespace

bool FdSink::wait_until_writable() {
    if (gave_up_) return false;
    if (!break_seen_) {
        if (wait_for_descriptor(fd_, POLLOUT, keys_) == WaitResult::ready) return true;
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
    if (keys_->break_pending()) keys_->end_wait_for_break();
    return false;
}

void OutputBuffer::put_past_end(Text bytes) {
    flush();
    if (bytes.size() > capacity) {
        sink_.write(bytes);
        return;
    }
    std::memcpy(data_, bytes.data(), bytes.size());
    used_ = bytes.size();
}

}  // namespace vornelix
