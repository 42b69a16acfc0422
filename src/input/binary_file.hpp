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
#include "input/byte_window.hpp"
#include "input/output_file.hpp"

namespace vornelix {

class BinaryFile {
public:
    // The largest position a LONG can count: every file's but a larger
    // regular file's.
    static constexpr std::int64_t largest_long_position = 2147483647;
    // A step back on a stream is served from this many bytes behind the
    // position, at the least: more than any reporter reads past its chunk.
    static constexpr std::size_t kept_behind = ByteWindow::kept_behind;

    BinaryFile() = default;  // no file open
    // Takes the descriptor over. A stream's or a device's waits end on a break
    // through `breaks`.
    BinaryFile(int fd, InputKind kind, const BreakNotice* breaks = nullptr)
        : BinaryFile(ByteWindow(fd, kind, breaks)) {}
    explicit BinaryFile(ByteWindow&& window);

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
        if (!holds_ahead(n)) return false;
        std::memcpy(field, window_.bytes_at(offset_), n);
        offset_ += static_cast<std::int64_t>(n);
        last_read_full_ = true;
        return true;
    }
    // The 0-based offset of the next byte to be read: the bytes before it.
    std::int64_t offset(CallSite where = CallSite::current()) const {
        require_open(where);
        return offset_;
    }
    // 2,147,483,647, or, for a file larger than that, as far as a 64-bit
    // offset counts. A stream is read as the file it carries: it counts as
    // larger once it has given a byte past that position (see
    // reaches_past_long()).
    std::int64_t largest_position() const { return largest_position_; }
    // The most a stream holds for reaches_past_long() while it reads on.
    static constexpr std::size_t largest_hold = 64 * 1024 * 1024;
    // Whether a stream still at a LONG's reach carries a file larger than
    // that: it is read on until it gives the byte past position 2,147,483,647
    // (and is walked with 64-bit positions from then on) or ends first.
    // `body_read`: the bytes from the offset on are still wanted, and stay
    // held, up to largest_hold (past that it is taken to end first, as a
    // stream no longer read as a file); otherwise they are dropped on the way.
    // False at once for anything but such a stream.
    bool reaches_past_long(bool body_read, CallSite where = CallSite::current());
    // A stream still at a LONG's reach.
    bool may_reach_past_long() const {
        return window_.kind() == InputKind::stream && largest_position_ == largest_long_position;
    }
    // Whether the file is the one `output_fd` writes into (input/output_file.hpp).
    bool is_output_file(int output_fd) const {
        return vornelix::is_output_file(window_.descriptor(), output_fd);
    }
    // The size of a regular file as it was opened; -1 for anything else.
    std::int64_t regular_file_size() const { return window_.size_at_open(); }
    // The descriptor opened (-1 when none is).
    int descriptor() const { return window_.descriptor(); }
    // Makes byte p (1-based) the next one read; p below 1 is error 63. Does
    // nothing on a device. On a stream it only moves the position: the next
    // read goes forward to it or back into the bytes kept.
    // Inline: the walk seeks past every chunk.
    void seek_to_position(std::int64_t p, CallSite where = CallSite::current()) {
        require_open(where);
        if (window_.kind() == InputKind::device) return;
        if (p <= 0) raise_bad_position(where);
        offset_ = p - 1;
        last_read_full_ = true;
    }
    // True only after a read that came up short, until the next full read or seek.
    bool at_end(CallSite where = CallSite::current()) const {
        require_open(where);
        return !last_read_full_;
    }
    void close(CallSite where = CallSite::current()) { window_.close(where); }
    void close_quietly() { window_.close_quietly(); }

    // Whether reading n bytes now would wait: only a device can, when it has
    // fewer bytes ready than that. What it has is taken in without waiting,
    // for the read that follows.
    bool read_would_wait(std::size_t n, CallSite where = CallSite::current()) {
        if (window_.kind() == InputKind::regular_file) return false;
        require_open(where);
        return window_.would_wait(offset_, n, where);
    }
    // A FIFO opened before it has a writer: its first read waits for one, as
    // reading it with cat does, rather than taking the missing writer for an
    // empty file.
    void wait_for_writer() { window_.wait_for_writer(); }

private:
    // Whether the window holds the n bytes at the offset that read_held()
    // would read.
    bool holds_ahead(std::size_t n) const {
        // A closed file holds no bytes (the window holds none whenever no
        // file is open), so only a read of none needs the look at the
        // descriptor: for a field's fixed size, that is settled at compile time.
        // The read-ahead of a file may reach past its largest position: such
        // a read takes the slow path, which raises error 63.
        return !(n == 0 && !window_.is_open()) && window_.holds(offset_, n) &&
               static_cast<std::int64_t>(n) <= largest_position_ - offset_;
    }

    // Inline: every read asks. The error itself is raised out of line.
    void require_open(CallSite where) const {
        if (!window_.is_open()) raise_not_open(where);
    }
    [[noreturn]] static void raise_not_open(CallSite where);
    [[noreturn]] static void raise_bad_position(CallSite where);
    void read_slow(unsigned char* field, std::size_t n, const CallSite& where);

    ByteWindow window_;
    std::int64_t offset_ = 0;  // of the next byte to be read
    bool last_read_full_ = true;
    std::int64_t largest_position_ = largest_long_position;
};

}  // namespace vornelix
