// Where the report's bytes finally go, and the one buffer in front of it.
#pragma once

#include <cstddef>
#include <cstring>
#include <utility>
#include <sys/types.h>

#include "core/file_fields.hpp"

namespace vornelix {

class BreakNotice;

// A destination for blocks of bytes. A write either delivers every byte or
// throws: DeviceFailure for a destination that cannot take them, ReaderGone
// when nobody reads them any more.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(Text bytes) = 0;
};

// Standard output or any other descriptor. A full disk, a quota or a file size
// limit is error 61, a reader that has gone is ReaderGone, any other failure
// error 57. A descriptor that cannot take more yet (non-blocking: the
// report's own open of a pipe or a terminal) is waited on; a wait that cannot
// be made is error 57 too. Once a break is requested, a wait lasts only while
// the reader keeps taking bytes: an output that takes nothing for a moment is
// given up, and from then on what it cannot take at once is dropped.
class FdSink final : public ByteSink {
public:
    // The system's write, replaceable so that tests can make it fail.
    using SystemWrite = ssize_t (*)(int fd, const void* bytes, std::size_t n);

    explicit FdSink(int fd, SystemWrite system_write = default_write)
        : fd_(fd), system_write_(system_write) {}
    void write(Text bytes) override;
    // From here on a break request ends a wait for the reader; when the report
    // has not yet acted on it, the run ends by the break.
    void end_waits_on_break(const BreakNotice& breaks) { breaks_ = &breaks; }
    // For a blocking pipe (one that could not be reopened non-blocking): each
    // write first waits for room, as for a non-blocking one, and takes at
    // most PIPE_BUF, which a pipe with room takes without blocking.
    void wait_for_room_before_each_write() { waits_for_room_ = true; }

    // For a socket: send() that declines to wait, and raises no SIGPIPE.
    static ssize_t socket_write(int fd, const void* bytes, std::size_t n);

private:
    static ssize_t default_write(int fd, const void* bytes, std::size_t n);
    // Until the descriptor takes bytes again; false when the bytes are to be
    // dropped instead.
    bool wait_until_writable();

    int fd_;
    SystemWrite system_write_;
    const BreakNotice* breaks_ = nullptr;
    bool break_seen_ = false;
    bool gave_up_ = false;
    bool waits_for_room_ = false;
};

// The output buffer. Nothing observable depends on when it drains, as long as
// it drains at every ending, before every wait and before the process exits:
// those are the places that call flush().
class OutputBuffer {
public:
    // A large report leaves in few writes: each write into a file costs the
    // system much more than copying its bytes (measured by bench/run).
    static constexpr std::size_t capacity = 1024 * 1024;

    explicit OutputBuffer(ByteSink& sink) : sink_(sink) {}
    // Drains once this many bytes are held (at most capacity). A pipe's
    // reader works while the program makes the next block, so there a block
    // the size of the pipe keeps both busy; a file wants few, large writes.
    OutputBuffer(ByteSink& sink, std::size_t drain_size)
        : sink_(sink), limit_(drain_size < capacity ? drain_size : capacity) {}
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    // Every ending flushes first; what a failed last write leaves is dropped.
    ~OutputBuffer() {
        try {
            flush();
        } catch (...) {
        }
    }

    void put(char byte) {
        if (used_ == limit_) flush();
        data_[used_++] = byte;
    }
    // Small enough to inline at every put: the report is millions of short items.
    void put(Text bytes) {
        if (bytes.size() > limit_ - used_) return put_past_end(bytes);
        std::memcpy(data_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    // The same for one report item (a label, a number, an id).
    void put_item(Text bytes) {
        if (bytes.size() > limit_ - used_) return put_past_end(bytes);
        copy_item(data_ + used_, bytes);
        used_ += bytes.size();
    }
    // Room for up to n more bytes, not yet taken: the caller writes them in
    // place and then takes what it wrote with taken_up_to(). Null when fewer
    // are free. Never drains the buffer.
    char* free_room(std::size_t n) { return n > free_size() ? nullptr : data_ + used_; }
    std::size_t free_size() const { return limit_ - used_; }
    void taken_up_to(const char* end) { used_ = static_cast<std::size_t>(end - data_); }
    // The bytes held leave the buffer even when the sink fails on them: after
    // a failure nothing of the report is written again.
    void flush() {
        if (used_ == 0) return;
        const std::size_t held = std::exchange(used_, 0);
        sink_.write(Text(data_, held));
    }

    // A report item's bytes: rarely more than a few dozen, so copied by words
    // rather than by a call.
    static void copy_item(char* to, Text bytes) {
        const char* from = bytes.data();
        const std::size_t n = bytes.size();
        if (n > 64) return static_cast<void>(std::memcpy(to, from, n));
        if (n >= 32) return copy_overlapping<32>(to, from, n);
        if (n >= 16) return copy_overlapping<16>(to, from, n);
        if (n >= 8) return copy_overlapping<8>(to, from, n);
        if (n >= 4) return copy_overlapping<4>(to, from, n);
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }

private:
    // n bytes, W <= n <= 2W: the first W and the last W.
    template <std::size_t W>
    static void copy_overlapping(char* to, const char* from, std::size_t n) {
        char head[W], tail[W];
        std::memcpy(head, from, W);
        std::memcpy(tail, from + n - W, W);
        std::memcpy(to, head, W);
        std::memcpy(to + n - W, tail, W);
    }

    // What does not fit drains the buffer first; an item larger than the whole
    // buffer then goes straight to the sink, after the bytes before it.
    void put_past_end(Text bytes);

    ByteSink& sink_;
    std::size_t limit_ = capacity;
    std::size_t used_ = 0;
    char data_[capacity];
};

}  // namespace vornelix
