// One open input and the bytes read from it that a reader may still want: the
// only place that reads the descriptor, for the report's file and for the
// forward reads of the JSON document alike. One kind of window per kind of
// input: a regular file read at offsets (pread), never past the size it had
// when it was opened (but where the system gives it as 0); a stream read in order, with at least kept_behind bytes
// kept behind the offset wanted; any other device read in order. Every wait
// for a stream's or a device's bytes ends on a break.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/break_notice.hpp"
#include "core/call_site.hpp"
#include "core/read_tap.hpp"

namespace vornelix {

// What the descriptor is, which says how it is read and positioned.
enum class InputKind {
    // Read where the position stands.
    regular_file,
    // A pipe, FIFO or socket: read in order, as far as it has bytes ready. A
    // step forward reads and throws away the bytes up to it; a step back is
    // served from the last bytes read, kept behind the position.
    stream,
    // Any other device (a terminal, /dev/null): read in order.
    device,
};

class ByteWindow {
public:
    // The most one fill asks for ahead of the offset wanted.
    static constexpr std::size_t read_ahead = 64 * 1024;
    // What a stream keeps behind the offset wanted, at the least.
    static constexpr std::size_t kept_behind = 64 * 1024;

    ByteWindow() = default;  // no input open
    // Takes the descriptor over. A stream's or a device's waits end on a break
    // through `breaks`.
    ByteWindow(int fd, InputKind kind, const BreakNotice* breaks = nullptr);
    ByteWindow(ByteWindow&& other) noexcept;
    ByteWindow& operator=(ByteWindow&& other) noexcept;
    ~ByteWindow() { close_quietly(); }

    bool is_open() const { return fd_ >= 0; }
    // The opened descriptor itself, for what must know the file opened (-1
    // when none is open).
    int descriptor() const { return fd_; }
    InputKind kind() const { return kind_; }
    // The size of a regular file as it was opened; -1 for anything else.
    std::int64_t size_at_open() const { return size_at_open_; }
    // How far a regular file is read: its size as it was opened, or -1 (to
    // its end) where that size is 0, as /proc and /sys give it.
    std::int64_t read_limit() const { return read_limit_; }

    // Whether the window holds the n bytes from offset `at`. Inline: the
    // report asks before every read.
    bool holds(std::int64_t at, std::size_t n) const {
        const std::int64_t from = at - start_;
        return from >= 0 && static_cast<std::size_t>(from) + n <= size_;
    }
    // The window's bytes from offset `at` on: how many it holds, and where
    // they stand (valid only when it holds any).
    std::size_t held_from(std::int64_t at) const {
        const std::int64_t from = at - start_;
        return from >= 0 && static_cast<std::size_t>(from) < size_
                   ? size_ - static_cast<std::size_t>(from)
                   : 0;
    }
    const unsigned char* bytes_at(std::int64_t at) const { return window_.get() + (at - start_); }

    // Makes the window hold the n bytes from `at` (n at most read_ahead), as
    // far as the input gives them; how many it holds from `at` then. A stream
    // whose bytes at `at` are gone is error 63.
    std::size_t hold(std::int64_t at, std::size_t n, const CallSite& where);
    // Reads n bytes at `at` into the field, as many as the input gives: in
    // parts where n is more than a window.
    std::size_t read(unsigned char* field, std::size_t n, std::int64_t at, const CallSite& where);
    // A stream or a device read on, its bytes dropped, until the window holds
    // the byte at `to` or the input ends; the offset reached (at most `to`).
    std::int64_t drop_to(std::int64_t to, const CallSite& where);
    // A stream read on, past what any read has asked for, until the window
    // holds the byte at offset `at` or the stream ends: whether it holds it.
    // The bytes from kept_behind before `needed` on stay, as for a read of
    // `needed`; where they are more than a window, the window grows for them
    // up to `most_held` bytes, and past that the answer is false as well.
    bool reaches(std::int64_t at, std::int64_t needed, std::size_t most_held,
                 const CallSite& where);
    // Whether reading n bytes at `at` now would wait: only a stream or a
    // device can, when it has fewer bytes ready than that. What it has is
    // taken in without waiting, for the read that follows.
    bool would_wait(std::int64_t at, std::size_t n, const CallSite& where);
    // A FIFO opened before it has a writer: its first read waits for one, as
    // reading it with cat does, rather than taking the missing writer for an
    // empty file.
    void wait_for_writer() { awaiting_writer_ = true; }
    // A descriptor whose open file description others share (a socket taken
    // over by a dup): it stays blocking for them, and each read asks not to
    // wait instead.
    void read_without_waiting_by_call() { dont_wait_by_call_ = true; }
    // A stream's or a device's bytes, as they are read, are also given to
    // `tap` (null: to none). A regular file is read at offsets, not in order.
    void copy_reads_to(ReadTap* tap) { tap_ = tap; }

    // Closes the descriptor: a failure is error 57, 70 or 75 as the host
    // tells it, for a device or a file.
    void close(const CallSite& where);
    void close_quietly();

private:
    enum class Fill { more, none_yet, ended };
    Fill fill_from_device(std::int64_t needed, const CallSite& where);
    std::size_t ready_bytes(std::int64_t from) const;
    void wait_until_readable(const CallSite& where);
    void wait_for_any_writer(const CallSite& where);
    std::size_t pread_at(unsigned char* into, std::size_t n, std::int64_t at,
                         const CallSite& where);
    std::size_t next_span(std::int64_t at) const;
    std::size_t read_device(unsigned char* field, std::size_t n, std::int64_t at,
                            const CallSite& where);

    int fd_ = -1;
    InputKind kind_ = InputKind::regular_file;
    std::int64_t size_at_open_ = -1;
    std::int64_t read_limit_ = -1;  // the regular file's size at open, -1: none
    // A copy of the input's bytes from start_ on, size_ of them. On a regular
    // file, out of the span_ last asked for; on a stream or a device, the last
    // bytes it gave: those not read yet, and on a stream those kept behind.
    std::unique_ptr<unsigned char[]> window_;
    std::int64_t start_ = 0;
    std::size_t size_ = 0;
    std::size_t span_ = 0;
    std::size_t capacity_ = 0;  // of window_
    const BreakNotice* breaks_ = nullptr;
    bool awaiting_writer_ = false;
    bool ended_ = false;  // a stream or a device whose read has given 0
    bool dont_wait_by_call_ = false;
    ReadTap* tap_ = nullptr;
};

}  // namespace vornelix
