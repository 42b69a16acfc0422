// The input file, read at 1-based byte positions. A read always fills its
// whole field: what the file no longer holds reads as zero bytes and turns
// at_end true; a seek makes it false again, wherever it lands.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "core/break_notice.hpp"
#include "core/call_site.hpp"

namespace vornelix {

class BinaryFile {
public:
    // The largest position a LONG can count.
    static constexpr std::int32_t largest_position = 2147483647;

    BinaryFile() = default;  // no file open
    // Takes the descriptor over. A device (anything but a regular file) is read
    // in order, as far as it has bytes ready, and cannot be positioned; its
    // waits end on a break through `breaks`.
    BinaryFile(int fd, bool is_device, const BreakNotice* breaks = nullptr);
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;
    ~BinaryFile() { close_quietly(); }

    // Overwrites all n bytes of the field; error 63 if the position would pass
    // 2,147,483,647.
    void read_bytes(void* field, std::size_t n, CallSite where = CallSite::current()) {
        if (read_held(field, n)) return;
        require_open(where);
        read_slow(static_cast<unsigned char*>(field), n, where);
    }
    // The same read when all n bytes are held already (read ahead from a
    // file, or what a device had ready), so that it can neither wait nor
    // fail; false, with nothing read, otherwise.
    bool read_held(void* field, std::size_t n) {
        const unsigned char* bytes = held_ahead(n);
        if (!bytes) return false;
        std::memcpy(field, bytes, n);
        offset_ += static_cast<std::int32_t>(n);
        last_read_full_ = true;
        return true;
    }
    // Reads the n bytes that held_ahead(n) has just given.
    void read_ahead_bytes(std::size_t n) {
        offset_ += static_cast<std::int32_t>(n);
        last_read_full_ = true;
    }
    // The n bytes that read_held() would read, left unread; null when it
    // would not read them.
    const unsigned char* held_ahead(std::size_t n) const {
        const std::int64_t from = offset_ - window_start_;
        // The read-ahead may reach past position 2,147,483,647 in a larger
        // file: such a read takes the slow path, which raises error 63.
        if (fd_ < 0 || from < 0 || static_cast<std::size_t>(from) + n > window_size_ ||
            n > static_cast<std::size_t>(largest_position - offset_))
            return nullptr;
        return window_.get() + from;
    }

    // Bytes before the next one to be read.
    std::int32_t position(CallSite where = CallSite::current()) const {
        require_open(where);
        return offset_;
    }
    // Makes byte p (1-based) the next one read; p below 1 is error 63. Does
    // nothing on a device.
    // Inline: the walk seeks past every chunk.
    void seek(std::int32_t p, CallSite where = CallSite::current()) {
        require_open(where);
        if (is_device_) return;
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
        return is_device_ && device_would_wait(n, where);
    }
    // A FIFO opened before it has a writer: its first read waits for one, as
    // reading it with cat does, rather than taking the missing writer for an
    // empty file.
    void wait_for_writer() { awaiting_writer_ = true; }

private:
    // Inline: every read asks. The error itself is raised out of line.
    void require_open(const CallSite& where) const {
        if (fd_ < 0) raise_not_open(where);
    }
    [[noreturn]] static void raise_not_open(const CallSite& where);
    [[noreturn]] static void raise_bad_position(const CallSite& where);
    void read_slow(unsigned char* field, std::size_t n, const CallSite& where);
    std::size_t next_window_span() const;
    std::size_t read_device(unsigned char* field, std::size_t n, const CallSite& where);
    bool device_would_wait(std::size_t n, const CallSite& where);
    enum class Fill { more, none_yet, ended };
    Fill fill_from_device(std::int64_t consumed, const CallSite& where);
    std::size_t ready_bytes(std::int64_t consumed) const;
    void wait_until_readable();
    std::size_t read_at(unsigned char* into, std::size_t n, std::int64_t at,
                        const CallSite& where);

    int fd_ = -1;
    bool is_device_ = false;
    std::int32_t offset_ = 0;
    bool last_read_full_ = true;

    // Read-ahead: a copy of the file's bytes from window_start_ on, of
    // window_size_ bytes out of the window_span_ last asked for. On a device,
    // the bytes it had ready that are not read yet.
    std::unique_ptr<unsigned char[]> window_;
    std::int64_t window_start_ = 0;
    std::size_t window_size_ = 0;
    std::size_t window_span_ = 0;
    const BreakNotice* breaks_ = nullptr;
    bool awaiting_writer_ = false;
};

}  // namespace vornelix
