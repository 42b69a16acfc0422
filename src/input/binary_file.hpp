// The input file, read at 1-based byte positions. A read always fills its
// whole field: what the file no longer holds reads as zero bytes and turns
// at_end true; a seek makes it false again, wherever it lands.
//
// Offsets (0-based: the bytes before a byte) and positions (1-based, as seek
// takes them) are 64-bit numbers; how far they may go is the file's own
// largest position, which a LONG bounds unless the file is larger.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/break_notice.hpp"
#include "core/call_site.hpp"

namespace vornelix {

// What the descriptor is, which says how it is read and positioned.
enum class InputKind {
    // Read where the position stands.
    regular_file,
    // A pipe, FIFO or socket: read in order, as far as it has bytes ready. A
    // seek forward reads and throws away the bytes up to it; a seek back is
    // served from the last bytes read, kept behind the position.
    stream,
    // Any other device (a terminal, /dev/null): read in order; a seek does
    // nothing.
    device,
};

class BinaryFile {
public:
    // The largest position a LONG can count: every file's but a larger
    // regular file's.
    static constexpr std::int64_t largest_long_position = 2147483647;
    // A step back on a stream is served from this many bytes behind the
    // position, at the least: more than any reporter reads past its chunk.
    static constexpr std::size_t kept_behind = 64 * 1024;

    BinaryFile() = default;  // no file open
    // Takes the descriptor over. A stream's or a device's waits end on a break
    // through `breaks`.
    BinaryFile(int fd, InputKind kind, const BreakNotice* breaks = nullptr);
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    ~BinaryFile() { close_quietly(); }

    // Overwrites all n bytes of the field; error 63 if the position would pass
    // the largest position, or if a stream no longer holds the bytes.
    void read_bytes(void* field, std::size_t n, CallSite where = CallSite::current()) {
        if (read_held(field, n)) return;
        require_open(where);
        read_slow(static_cast<unsigned char*>(field), n, where);
    }
    // The same read when all n bytes are held already (read ahead from a
    // file, or what a device had ready), so that it can neither wait nor
    // fail; false, with nothing read, otherwise.
    bool read_held(void* field, std::size_t n) {
        const std::int64_t from = offset_ - window_start_;
        if (!holds_ahead(from, n)) return false;
        std::memcpy(field, window_.get() + from, n);
        offset_ += static_cast<std::int64_t>(n);
        last_read_full_ = true;
        return true;
    }
    // The 0-based offset of the next byte to be read: the bytes before it.
    std::int64_t offset(CallSite where = CallSite::current()) const {
        require_open(where);
        return offset_;
    }
    // 2,147,483,647, or, for a regular file larger than that, as far as a
    // 64-bit offset counts.
    std::int64_t largest_position() const { return largest_position_; }
    // Whether the file is the one `output_fd` writes into (input/output_file.hpp).
    bool is_output_file(int output_fd) const;
    // The size of a regular file as it was opened; -1 for anything else.
    std::int64_t regular_file_size() const { return regular_file_size_; }
    // Makes byte p (1-based) the next one read; p below 1 is error 63. Does
    // nothing on a device. On a stream it only moves the position: the next
    // read goes forward to it or back into the bytes kept.
    // Inline: the walk seeks past every chunk.
    void seek_to_position(std::int64_t p, CallSite where = CallSite::current()) {
        require_open(where);
        if (kind_ == InputKind::device) return;
        if (p <= 0) raise_bad_position(where);
        offset_ = p - 1;
        last_read_full_ = true;
    }
    // True only after a read that came up short, until the next full read or seek.
    bool at_end(CallSite where = CallSite::current()) const {
        require_open(where);
        return !last_read_full_;
    }
    void close(CallSite where = CallSite::current());
    void close_quietly();

    // Whether reading n bytes now would wait: only a device can, when it has
    // fewer bytes ready than that. What it has is taken in without waiting,
    // for the read that follows.
    bool read_would_wait(std::size_t n, CallSite where = CallSite::current()) {
        return kind_ != InputKind::regular_file && device_would_wait(n, where);
    }
    // A FIFO opened before it has a writer: its first read waits for one, as
    // reading it with cat does, rather than taking the missing writer for an
    // empty file.
    void wait_for_writer() { awaiting_writer_ = true; }

private:
    // Whether the window holds the n bytes from `from` (the offset's place
    // in it) that read_held() would read.
    bool holds_ahead(std::int64_t from, std::size_t n) const {
        // A closed file holds no bytes (window_size_ is 0 whenever fd_ is
        // below 0), so only a read of none needs the look at fd_: for a
        // field's fixed size, that is settled at compile time.
        // The read-ahead of a file may reach past its largest position: such
        // a read takes the slow path, which raises error 63.
        return !(n == 0 && fd_ < 0) && from >= 0 &&
               static_cast<std::size_t>(from) + n <= window_size_ &&
               static_cast<std::int64_t>(n) <= largest_position_ - offset_;
    }

    // Inline: every read asks. The error itself is raised out of line.
    void require_open(CallSite where) const {
        if (fd_ < 0) raise_not_open(where);
    }
    [[noreturn]] static void raise_not_open(CallSite where);
    [[noreturn]] static void raise_bad_position(CallSite where);
    void read_slow(unsigned char* field, std::size_t n, const CallSite& where);
    std::size_t next_window_span() const;
    std::size_t read_device(unsigned char* field, std::size_t n, const CallSite& where);
    bool device_would_wait(std::size_t n, const CallSite& where);
    enum class Fill { more, none_yet, ended };
    Fill fill_from_device(std::int64_t needed, const CallSite& where);
    std::size_t ready_bytes(std::int64_t from) const;
    void wait_until_readable(const CallSite& where);
    std::size_t read_at(unsigned char* into, std::size_t n, std::int64_t at,
                        const CallSite& where);

    int fd_ = -1;
    InputKind kind_ = InputKind::regular_file;
    std::int64_t offset_ = 0;  // of the next byte to be read
    bool last_read_full_ = true;
    std::int64_t largest_position_ = largest_long_position;
    std::int64_t regular_file_size_ = -1;

    // Read-ahead: a copy of the file's bytes from window_start_ on, of
    // window_size_ bytes out of the window_span_ last asked for. On a stream
    // or a device, the last bytes it gave, up to the offset window_start_ +
    // window_size_: those not read yet, and on a stream those kept behind.
    std::unique_ptr<unsigned char[]> window_;
    std::int64_t window_start_ = 0;
    std::size_t window_size_ = 0;
    std::size_t window_span_ = 0;
    const BreakNotice* breaks_ = nullptr;
    bool awaiting_writer_ = false;
    bool device_ended_ = false;  // a stream that has given its last byte
};

}  // namespace vornelix
