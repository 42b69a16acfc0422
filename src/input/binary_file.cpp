#include "input/binary_file.hpp"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/descriptor_wait.hpp"
#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"
#include "input/output_file.hpp"

namespace vornelix {

namespace {

// The window grows from first_span to read_ahead while the reads go on
// through the file, and starts small again after a jump, so that stepping over
// a large frame reads little more than the header behind it.
constexpr std::size_t read_ahead = 64 * 1024;
constexpr std::size_t first_span = 4 * 1024;
// A stream keeps its bytes behind the position as well as those ahead.
constexpr std::size_t stream_window = BinaryFile::kept_behind + read_ahead;

std::size_t window_capacity(InputKind kind) {
    return kind == InputKind::stream ? stream_window : read_ahead;
}

[[noreturn]] void raise_read_error(int host_error, bool is_device, const CallSite& where) {
    raise_error(run_time_error_for(is_device ? HostOperation::read_device : HostOperation::read_file,
                                   host_error),
                where);
}

}  // namespace

BinaryFile::BinaryFile(int fd, InputKind kind, const BreakNotice* breaks)
    : kind_(kind), breaks_(breaks) {
    // The descriptor is this file's from the start: no memory for the
    // read-ahead must not leave it open.
    try {
        window_ = std::make_unique<unsigned char[]>(window_capacity(kind));
    } catch (...) {
        ::close(fd);
        throw;
    }
    fd_ = fd;
    struct stat info;
    if (kind == InputKind::regular_file && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        regular_file_size_ = info.st_size;
        // A file larger than a LONG counts is walked with 64-bit positions
        // to its end (captures continued in AVIX lists run to many GiB).
        if (regular_file_size_ > largest_long_position)
            largest_position_ = std::numeric_limits<std::int64_t>::max();
    }
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept { *this = std::move(other); }

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        close_quietly();
        fd_ = std::exchange(other.fd_, -1);
        kind_ = other.kind_;
        offset_ = other.offset_;
        last_read_full_ = other.last_read_full_;
        largest_position_ = other.largest_position_;
        regular_file_size_ = other.regular_file_size_;
        window_ = std::move(other.window_);
        window_start_ = other.window_start_;
        window_size_ = std::exchange(other.window_size_, 0);
        window_span_ = other.window_span_;
        breaks_ = other.breaks_;
        awaiting_writer_ = other.awaiting_writer_;
        device_ended_ = other.device_ended_;
    }
    return *this;
}

bool BinaryFile::is_output_file(int output_fd) const {
    return vornelix::is_output_file(fd_, output_fd);
}

void BinaryFile::raise_not_open(CallSite where) {
    raise_error(error::bad_file_name_or_number, where);
}

void BinaryFile::raise_bad_position(CallSite where) {
    raise_error(error::bad_record_number, where);
}

std::size_t BinaryFile::read_at(unsigned char* into, std::size_t n, std::int64_t at,
                                const CallSite& where) {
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

void BinaryFile::wait_until_readable(const CallSite& where) {
    const WaitResult waited = wait_for_descriptor(fd_, POLLIN, breaks_ ? breaks_->wake_fd() : -1);
    if (waited == WaitResult::woken) end_wait_for_break();
    if (waited == WaitResult::failed) raise_read_error(errno, true, where);
}

// Takes in what the device has ready. Room is made only when the window is
// full: then the bytes that no read can want any more go, on a device those
// before `needed` (the next byte wanted), on a stream those more than
// kept_behind before it. So the bytes of a stream up to a position ahead are
// read and thrown away a window at a time, and the last bytes it gave before
// its end stay. Never waits.
BinaryFile::Fill BinaryFile::fill_from_device(std::int64_t needed, const CallSite& where) {
    // What a stream gave before it ended stays: nothing more will come.
    if (device_ended_) return Fill::ended;
    const std::int64_t window_end = window_start_ + static_cast<std::int64_t>(window_size_);
    const std::int64_t keep_behind =
        kind_ == InputKind::stream ? static_cast<std::int64_t>(kept_behind) : 0;
    const std::size_t capacity = window_capacity(kind_);
    // A step over a stream's bytes may read gigabytes that come as fast as
    // they are read: like a wait, it ends on a break.
    if (needed - keep_behind >= window_end && breaks_ && breaks_->break_pending())
        end_wait_for_break();
    if (window_size_ == capacity) {
        const std::int64_t keep_from = std::clamp(needed - keep_behind, window_start_, window_end);
        const auto kept = static_cast<std::size_t>(window_end - keep_from);
        std::memmove(window_.get(), window_.get() + (window_size_ - kept), kept);
        window_start_ = keep_from;
        window_size_ = kept;
        if (window_size_ == capacity) return Fill::more;
    }
    for (;;) {
        const ssize_t k = ::read(fd_, window_.get() + window_size_, capacity - window_size_);
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Fill::none_yet;
        if (k < 0) raise_read_error(errno, true, where);
        if (k == 0) {
            // A device (a terminal after its end-of-file key) may give more later.
            device_ended_ = kind_ == InputKind::stream;
            return Fill::ended;
        }
        window_size_ += static_cast<std::size_t>(k);
        return Fill::more;
    }
}

// The bytes held from `from` on, which is never before the window.
std::size_t BinaryFile::ready_bytes(std::int64_t from) const {
    const std::int64_t window_end = window_start_ + static_cast<std::int64_t>(window_size_);
    return from < window_end ? static_cast<std::size_t>(window_end - from) : 0;
}

bool BinaryFile::device_would_wait(std::size_t n, const CallSite& where) {
    require_open(where);
    // A FIFO without a writer yet reads as ended: its first read waits.
    if (awaiting_writer_) return true;
    // Gone from the window: the read fails at once.
    if (offset_ < window_start_) return false;
    while (ready_bytes(offset_) < n) {
        const std::int64_t window_end = window_start_ + static_cast<std::int64_t>(window_size_);
        switch (fill_from_device(offset_, where)) {
        case Fill::more:
            // Nothing taken in: a field larger than the window, which the
            // read takes in parts.
            if (window_start_ + static_cast<std::int64_t>(window_size_) == window_end) return false;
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
std::size_t BinaryFile::read_device(unsigned char* field, std::size_t n, const CallSite& where) {
    if (awaiting_writer_) {
        wait_until_readable(where);
        awaiting_writer_ = false;
    }
    // A step back further than the bytes a stream keeps: the walk never
    // makes one and goes on reading, but a read there has nothing to give.
    if (offset_ < window_start_) raise_error(error::bad_record_number, where);
    std::int64_t consumed = offset_;
    std::size_t got = 0;
    for (;;) {
        const std::size_t take = std::min(n - got, ready_bytes(consumed));
        if (take > 0)
            std::memcpy(field + got, window_.get() + (consumed - window_start_), take);
        got += take;
        consumed += static_cast<std::int64_t>(take);
        if (got == n) break;
        const Fill fill = fill_from_device(consumed, where);
        if (fill == Fill::ended) break;
        if (fill == Fill::none_yet) wait_until_readable(where);
    }
    return got;
}

void BinaryFile::read_slow(unsigned char* field, std::size_t n, const CallSite& where) {
    std::size_t got;
    if (kind_ != InputKind::regular_file) {
        got = read_device(field, n, where);
    } else if (n <= read_ahead) {
        window_span_ = std::max(next_window_span(), n);
        window_start_ = offset_;
        window_size_ = read_at(window_.get(), window_span_, offset_, where);
        got = std::min(n, window_size_);
        std::memcpy(field, window_.get(), got);
    } else {
        got = read_at(field, n, offset_, where);
    }
    if (static_cast<std::int64_t>(got) > largest_position_ - offset_)
        raise_error(error::bad_record_number, where);
    offset_ += static_cast<std::int64_t>(got);
    last_read_full_ = got == n;
    std::memset(field + got, 0, n - got);
}

std::size_t BinaryFile::next_window_span() const {
    // A read that starts in the window or within one more span of it goes on
    // through the file; any other read follows a jump over a body.
    const std::int64_t from_start = offset_ - window_start_;
    const bool reads_on =
        from_start >= 0 && from_start <= 2 * static_cast<std::int64_t>(window_span_);
    return reads_on ? std::clamp(window_span_ * 2, first_span, read_ahead) : first_span;
}


void BinaryFile::close(CallSite where) {
    if (fd_ < 0) return;  // no file open: passed over without a word
    const int fd = std::exchange(fd_, -1);
    window_.reset();
    window_size_ = 0;
    if (::close(fd) != 0 && errno != EINTR)
        raise_error(run_time_error_for(kind_ != InputKind::regular_file ? HostOperation::close_device
                                                  : HostOperation::close_file,
                                       errno),
                    where);
}

void BinaryFile::close_quietly() {
    if (fd_ < 0) return;
    ::close(std::exchange(fd_, -1));
    window_.reset();
    window_size_ = 0;
}

}  // namespace vornelix
