// Where the report's bytes finally go, and the one buffer in front of it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "runtime/text.hpp"

namespace vornelix {

class BreakWatch;

// A destination for blocks of bytes. Failed writes go unnoticed: a full disk
// or a closed pipe leaves the report incomplete, and the run goes on.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(Text bytes) = 0;
};

// Standard output or any other descriptor. A descriptor that is not blocking
// (the report's own open of a pipe or a terminal) waits until the reader takes
// more. Once a break is requested, a wait lasts only while the reader keeps
// taking bytes: an output that takes nothing for a moment is given up, and
// from then on what it cannot take at once is dropped.
class FdSink final : public ByteSink {
public:
    // `is_socket`: written with send(), which can decline to wait.
    explicit FdSink(int fd, bool is_socket = false) : fd_(fd), is_socket_(is_socket) {}
    void write(Text bytes) override;
    // From here on a break request ends a wait for the reader; when check_break
    // has not yet fetched it, the wait acts on it (the run ends by a break).
    void end_waits_on_break(BreakWatch& keys) { keys_ = &keys; }

private:
    // False when the bytes are to be dropped instead.
    bool wait_until_writable();

    int fd_;
    bool is_socket_;
    BreakWatch* keys_ = nullptr;
    bool break_seen_ = false;
    bool gave_up_ = false;
};

// Everything written, kept in memory: for tests and in-process runs.
class StringSink final : public ByteSink {
public:
    void write(Text bytes) override { bytes_.append(bytes); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// The output buffer. Nothing observable depends on when it drains, as long as
// it drains at every ending, before every wait and before the process exits:
// those are the places that call flush().
class OutputBuffer {
public:
    // A large report leaves in few writes: each write into a file costs the
    // system much more than copying its bytes (measured by bench/run).
    static constexpr std::size_t capacity = 256 * 1024;

    explicit OutputBuffer(ByteSink& sink) : sink_(sink) {}
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    ~OutputBuffer() {
        try {
            flush();
        } catch (...) {
            // The ending has put out what it could; nothing is left to report to.
        }
    }

    void put(char byte) {
        if (used_ == capacity) flush();
        data_[used_++] = byte;
    }
    // Small enough to inline at every put: the report is millions of short items.
    void put(Text bytes) {
        if (bytes.size() > capacity - used_) return put_past_end(bytes);
        std::memcpy(data_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    // The same for one report item (a label, a number, an id): rarely more
    // than a few dozen bytes, so copied by words rather than by a call.
    void put_item(Text bytes) {
        if (bytes.size() > capacity - used_) return put_past_end(bytes);
        copy_short(data_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    // A write that ends the run (a break during a wait for the reader) has
    // taken the buffered bytes with it: they are never written twice.
    void flush() {
        if (used_ == 0) return;
        sink_.write(Text(data_, std::exchange(used_, 0)));
    }

private:
    static void copy_short(char* to, const char* from, std::size_t n) {
        if (n > 32) return static_cast<void>(std::memcpy(to, from, n));
        if (n >= 16) return copy_overlapping<16>(to, from, n);
        if (n >= 8) return copy_overlapping<8>(to, from, n);
        if (n >= 4) return copy_overlapping<4>(to, from, n);
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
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
    std::size_t used_ = 0;
    char data_[capacity];
};

}  // namespace vornelix
