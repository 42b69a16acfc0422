// The reads of a walk through the file's format, from its first byte to its
// last and never back: look at the next bytes, take them, step over bytes. A
// step is a move of the offset on a regular file and a read that drops the
// bytes elsewhere, so a file of any size and a pipe give the same bytes at the
// same offsets, 64-bit ones. After a step only what the next look asks for is
// read, not a whole window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/call_site.hpp"
#include "core/file_fields.hpp"
#include "input/byte_window.hpp"
#include "input/output_file.hpp"

namespace vornelix {

class WalkReader {
public:
    // The most one look can hold.
    static constexpr std::size_t largest_look = ByteWindow::read_ahead;

    explicit WalkReader(ByteWindow&& window) : window_(static_cast<ByteWindow&&>(window)) {}

    // Bytes before the next one to be read (0-based).
    std::uint64_t position() const { return static_cast<std::uint64_t>(offset_); }
    // The descriptor opened.
    int descriptor() const { return window_.descriptor(); }
    InputKind kind() const { return window_.kind(); }
    // A stream's or a device's bytes, as they are read, also go to `tap`.
    void copy_reads_to(ReadTap* tap) { window_.copy_reads_to(tap); }
    // Whether the file is the one `output_fd` writes into (input/output_file.hpp).
    bool is_output_file(int output_fd) const {
        return vornelix::is_output_file(window_.descriptor(), output_fd);
    }

    // The next n bytes (n at most largest_look), left unread; fewer only
    // where the file ends. Inline: the walk looks at every chunk header.
    Text look(std::size_t n, CallSite where = CallSite::current()) {
        std::size_t held = window_.held_from(offset_);
        if (held < n && !ended_) held = fill(n, where);
        return Text(held_bytes(held), held < n ? held : n);
    }
    // The bytes read ahead and not yet taken, without a read: for walks that
    // go through many small chunks at once.
    Text held() const {
        const std::size_t held = window_.held_from(offset_);
        return Text(held_bytes(held), held);
    }
    // Reads n bytes of the last look.
    void take(std::size_t n) { offset_ += static_cast<std::int64_t>(n); }
    // Steps over n bytes; gives how many the file held.
    std::uint64_t skip(std::uint64_t n, CallSite where = CallSite::current()) {
        if (n <= window_.held_from(offset_)) {
            offset_ += static_cast<std::int64_t>(n);
            return n;
        }
        return skip_past_window(n, where);
    }

private:
    const char* held_bytes(std::size_t held) const {
        return held > 0 ? reinterpret_cast<const char*>(window_.bytes_at(offset_)) : "";
    }
    std::size_t fill(std::size_t n, const CallSite& where);
    std::uint64_t skip_past_window(std::uint64_t n, const CallSite& where);

    ByteWindow window_;
    std::int64_t offset_ = 0;
    // The input gave its last byte: nothing more is asked of it (a terminal
    // after its end-of-file key is not read again).
    bool ended_ = false;
};

}  // namespace vornelix
