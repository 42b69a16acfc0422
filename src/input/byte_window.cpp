#include "input/byte_window.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/descriptor_wait.hpp"
#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"

namespace vornelix {

namespace {

// A regular file's window grows from first_span to read_ahead while the reads
// go on through the file, and starts small again after a jump: a step over a
// large frame reads only the header behind it (a list's header, or a look
// past a pad byte), not the frame's bytes that a longer read would bring.
constexpr std::size_t first_span = 16;
// How far past the window's end a read may start and still go on through the
// file: chunks this short are several to a longer read, which costs less than
// a read for each header. Past that, the walk stepped over a body, and a
// longer read would mostly hold bytes that it steps over too.
constexpr std::int64_t dense_gap = 2 * 1024;
// A stream keeps its bytes behind the offset wanted as well as those ahead.
constexpr std::size_t stream_window = ByteWindow::kept_behind + ByteWindow::read_ahead;

std::size_t window_capacity(InputKind kind) {
    return kind == InputKind::stream ? stream_window : ByteWindow::read_ahead;
}

[[noreturn]] void raise_read_error(int host_error, bool is_device, const CallSite& where) {
    raise_error(run_time_error_for(is_device ? HostOperation::read_device : HostOperation::read_file,
                                   host_error),
                where);
}

}  // namespace

ByteWindow::ByteWindow(int fd, InputKind kind, const BreakNotice* breaks)
    : kind_(kind), breaks_(breaks) {
    // The descriptor is this window's from the start: no memory for the
    // window must not leave it open. Its pages are touched only as bytes come.
    try {
        capacity_ = window_capacity(kind);
        window_ = std::make_unique_for_overwrite<unsigned char[]>(capacity_);
    } catch (...) {
        ::close(fd);
        throw;
    }
    fd_ = fd;
    struct stat info;
    if (kind == InputKind::regular_file && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        size_at_open_ = info.st_size;
        // A size of 0 is also what /proc and /sys give for files whose bytes
        // are made as they are read: such a file is read to its end.
        read_limit_ = info.st_size > 0 ? info.st_size : -1;
    }
}

ByteWindow::ByteWindow(ByteWindow&& other) noexcept { *this = std::move(other); }

ByteWindow& ByteWindow::operator=(ByteWindow&& other) noexcept {
    if (this != &other) {
        close_quietly();
        fd_ = std::exchange(other.fd_, -1);
        kind_ = other.kind_;
        size_at_open_ = other.size_at_open_;
        read_limit_ = other.read_limit_;
        window_ = std::move(other.window_);
        start_ = other.start_;
        size_ = std::exchange(other.size_, 0);
        span_ = other.span_;
        capacity_ = other.capacity_;
        breaks_ = other.breaks_;
        awaiting_writer_ = other.awaiting_writer_;
        ended_ = other.ended_;
        dont_wait_by_call_ = other.dont_wait_by_call_;
        tap_ = other.tap_;
    }
    return *this;
}

std::size_t ByteWindow::pread_at(unsigned char* into, std::size_t n, std::int64_t at,
                                 const CallSite& where) {
    // What a file gained after it was opened is not read: a file still being
    // written is reported as it was then.
    if (read_limit_ >= 0) {
        if (at >= read_limit_) return 0;
        n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n),
                                                            read_limit_ - at));
    }
    std::size_t got = 0;
    while (got < n) {
        ssize_t k = ::pread(fd_, into + got, n - got, static_cast<off_t>(at) + got);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0) raise_read_error(errno, false, where);
        if (k == 0) break;
        got += static_cast<std::size_t>(k);
    }
    return got;
}

std::size_t ByteWindow::next_span(std::int64_t at) const {
    // A read that starts in the window or a few short chunks past it goes on
    // through the file; any other read follows a jump over a body.
    const std::int64_t window_end = start_ + static_cast<std::int64_t>(size_);
    const bool reads_on = at >= start_ && at - window_end <= dense_gap;
    return reads_on ? std::clamp(span_ * 2, first_span, read_ahead) : first_span;
}

void ByteWindow::wait_until_readable(const CallSite& where) {
    const WaitResult waited = wait_for_descriptor(fd_, POLLIN, breaks_ ? breaks_->wake_fd() : -1);
    if (waited == WaitResult::woken) end_wait_for_break();
    if (waited == WaitResult::failed) raise_read_error(errno, true, where);
}

void ByteWindow::wait_for_any_writer(const CallSite& where) {
    if (!awaiting_writer_) return;
    wait_until_readable(where);
    awaiting_writer_ = false;
}

// Takes in what the device has ready. Room is made only when the window is
// full: then the bytes that no read can want any more go, on a device those
// before `needed` (the next byte wanted), on a stream those more than
// kept_behind before it. So the bytes of a stream up to an offset ahead are
// read and thrown away a window at a time, and the last bytes it gave before
// its end stay. Never waits.
ByteWindow::Fill ByteWindow::fill_from_device(std::int64_t needed, const CallSite& where) {
    // What a stream or a device gave before it ended stays: nothing more
    // is read.
    if (ended_) return Fill::ended;
    const std::int64_t window_end = start_ + static_cast<std::int64_t>(size_);
    const std::int64_t keep_behind =
        kind_ == InputKind::stream ? static_cast<std::int64_t>(kept_behind) : 0;
    const std::size_t capacity = capacity_;
    // A step over a stream's bytes may read gigabytes that come as fast as
    // they are read: like a wait, it ends on a break.
    if (needed - keep_behind >= window_end && breaks_ && breaks_->break_pending())
        end_wait_for_break();
    if (size_ == capacity) {
        const std::int64_t keep_from = std::clamp(needed - keep_behind, start_, window_end);
        const auto kept = static_cast<std::size_t>(window_end - keep_from);
        std::memmove(window_.get(), window_.get() + (size_ - kept), kept);
        start_ = keep_from;
        size_ = kept;
        if (size_ == capacity) return Fill::more;
    }
    for (;;) {
        unsigned char* const free = window_.get() + size_;
        const std::size_t room = capacity - size_;
        const ssize_t k =
            dont_wait_by_call_ ? ::recv(fd_, free, room, MSG_DONTWAIT) : ::read(fd_, free, room);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Fill::none_yet;
        if (k < 0) raise_read_error(errno, true, where);
        if (k == 0) {
            // Kept for a device too: a terminal's end-of-file key ends one
            // read only, and the check for a wait may be the read that met
            // it; the read that follows must not wait again.
            ended_ = true;
            return Fill::ended;
        }
        size_ += static_cast<std::size_t>(k);
        if (tap_) tap_->bytes_read(Text(reinterpret_cast<const char*>(free), static_cast<std::size_t>(k)));
        return Fill::more;
    }
}

// The bytes held from `from` on, which is never before the window.
std::size_t ByteWindow::ready_bytes(std::int64_t from) const {
    const std::int64_t window_end = start_ + static_cast<std::int64_t>(size_);
    return from < window_end ? static_cast<std::size_t>(window_end - from) : 0;
}

std::size_t ByteWindow::hold(std::int64_t at, std::size_t n, const CallSite& where) {
    if (kind_ == InputKind::regular_file) {
        span_ = std::max(next_span(at), n);
        start_ = at;
        size_ = pread_at(window_.get(), span_, at, where);
        return size_;
    }
    wait_for_any_writer(where);
    // A step back further than the bytes a stream keeps: nothing to give.
    if (at < start_) raise_error(error::bad_record_number, where);
    while (ready_bytes(at) < n) {
        const std::size_t before = size_;
        const std::int64_t start_before = start_;
        const Fill fill = fill_from_device(at, where);
        if (fill == Fill::ended) break;
        if (fill == Fill::none_yet) wait_until_readable(where);
        if (fill == Fill::more && size_ == before && start_ == start_before) break;  // full
    }
    return ready_bytes(at);
}

bool ByteWindow::would_wait(std::int64_t at, std::size_t n, const CallSite& where) {
    if (kind_ == InputKind::regular_file) return false;
    // A FIFO without a writer yet reads as ended: its first read waits.
    if (awaiting_writer_) return true;
    // Gone from the window: the read fails at once.
    if (at < start_) return false;
    while (ready_bytes(at) < n) {
        const std::int64_t window_end = start_ + static_cast<std::int64_t>(size_);
        switch (fill_from_device(at, where)) {
        case Fill::more:
            // Nothing taken in: a field larger than the window, which the
            // read takes in parts.
            if (start_ + static_cast<std::int64_t>(size_) == window_end) return false;
            break;
        case Fill::none_yet:
            return true;
        case Fill::ended:
            return false;  // the read comes up short at once
        }
    }
    return false;
}

// A device is read without blocking, so that every wait for its bytes is one
// that a break can end. Its bytes come in blocks, as many as it has ready.
std::size_t ByteWindow::read_device(unsigned char* field, std::size_t n, std::int64_t at,
                                    const CallSite& where) {
    wait_for_any_writer(where);
    // A step back further than the bytes a stream keeps: the walk never
    // makes one and goes on reading, but a read there has nothing to give.
    if (at < start_) raise_error(error::bad_record_number, where);
    std::int64_t consumed = at;
    std::size_t got = 0;
    for (;;) {
        const std::size_t take = std::min(n - got, ready_bytes(consumed));
        if (take > 0) std::memcpy(field + got, window_.get() + (consumed - start_), take);
        got += take;
        consumed += static_cast<std::int64_t>(take);
        if (got == n) break;
        const Fill fill = fill_from_device(consumed, where);
        if (fill == Fill::ended) break;
        if (fill == Fill::none_yet) wait_until_readable(where);
    }
    return got;
}

std::size_t ByteWindow::read(unsigned char* field, std::size_t n, std::int64_t at,
                             const CallSite& where) {
    if (kind_ != InputKind::regular_file) return read_device(field, n, at, where);
    if (n > read_ahead) return pread_at(field, n, at, where);
    const std::size_t got = std::min(n, hold(at, n, where));
    std::memcpy(field, window_.get(), got);
    return got;
}

std::int64_t ByteWindow::drop_to(std::int64_t to, const CallSite& where) {
    wait_for_any_writer(where);
    while (start_ + static_cast<std::int64_t>(size_) < to) {
        const Fill fill = fill_from_device(to, where);
        if (fill == Fill::ended) break;
        if (fill == Fill::none_yet) wait_until_readable(where);
    }
    return std::min(to, start_ + static_cast<std::int64_t>(size_));
}

bool ByteWindow::reaches(std::int64_t at, std::int64_t needed, std::size_t most_held,
                         const CallSite& where) {
    wait_for_any_writer(where);
    const std::int64_t keep_from = needed - static_cast<std::int64_t>(kept_behind);
    while (start_ + static_cast<std::int64_t>(size_) <= at) {
        if (size_ == capacity_ && keep_from <= start_) {
            // Every byte held may still be read: the window grows.
            if (capacity_ >= most_held) return false;
            const std::size_t grown = std::min(capacity_ * 2, most_held);
            auto larger = std::make_unique_for_overwrite<unsigned char[]>(grown);
            std::memcpy(larger.get(), window_.get(), size_);
            window_ = std::move(larger);
            capacity_ = grown;
        }
        const Fill fill = fill_from_device(needed, where);
        if (fill == Fill::ended) return false;
        if (fill == Fill::none_yet) wait_until_readable(where);
    }
    return true;
}

void ByteWindow::close(const CallSite& where) {
    if (fd_ < 0) return;  // none open: passed over without a word
    const int fd = std::exchange(fd_, -1);
    window_.reset();
    size_ = 0;
    if (::close(fd) != 0 && errno != EINTR)
        raise_error(run_time_error_for(kind_ != InputKind::regular_file ? HostOperation::close_device
                                                                         : HostOperation::close_file,
                                       errno),
                    where);
}

void ByteWindow::close_quietly() {
    if (fd_ < 0) return;
    ::close(std::exchange(fd_, -1));
    window_.reset();
    size_ = 0;
}

}  // namespace vornelix
