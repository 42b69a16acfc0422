// The input file read once from its first byte to its last, never backwards:
// a regular file, a pipe or any other device alike, at 64-bit positions. A
// step over bytes is a seek on a regular file and a read that drops them
// elsewhere, so a file of any size and a pipe give the same bytes at the
// same positions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/call_site.hpp"
#include "core/file_fields.hpp"

namespace vornelix {

class ForwardFile {
public:
    // The most one look can hold.
    static constexpr std::size_t window_capacity = 256 * 1024;

    // Takes the descriptor over. `seekable`: a regular file of `size` bytes.
    ForwardFile(int fd, bool seekable, std::uint64_t size);
    ForwardFile(const ForwardFile&) = delete;
    ForwardFile& operator=(const ForwardFile&) = delete;
    ~ForwardFile();

    // Whether the file is the one `output_fd` writes into (input/output_file.hpp).
    bool is_output_file(int output_fd) const;

    // Bytes before the next one to be read (0-based).
    std::uint64_t position() const { return position_ + static_cast<std::uint64_t>(next_ - begin_); }

    // The next n bytes (n at most window_capacity), left unread; fewer only
    // where the file ends. Inline: the walk looks at every chunk header.
    Text look(std::size_t n, CallSite where = CallSite::current()) {
        if (static_cast<std::size_t>(end_ - next_) < n) fill(n, where);
        const std::size_t held = static_cast<std::size_t>(end_ - next_);
        return Text(reinterpret_cast<const char*>(next_), held < n ? held : n);
    }
    // The bytes read ahead and not yet taken, without a read: for walks that
    // go through many small chunks at once.
    Text held() const {
        return Text(reinterpret_cast<const char*>(next_), static_cast<std::size_t>(end_ - next_));
    }
    // Reads n bytes of the last look.
    void take(std::size_t n) { next_ += n; }
    // Steps over n bytes; gives how many the file held.
    std::uint64_t skip(std::uint64_t n, CallSite where = CallSite::current()) {
        if (n <= static_cast<std::uint64_t>(end_ - next_)) {
            next_ += n;
            return n;
        }
        return skip_past_window(n, where);
    }

private:
    void fill(std::size_t n, const CallSite& where);
    std::uint64_t skip_past_window(std::uint64_t n, const CallSite& where);
    // One read into the window's free end: how many bytes came, 0 at the end.
    std::size_t read_more(const CallSite& where);

    int fd_;
    bool seekable_;
    std::uint64_t size_;
    // Position of begin_ in the file.
    std::uint64_t position_ = 0;
    std::unique_ptr<unsigned char[]> window_;
    unsigned char* begin_;
    unsigned char* next_;
    unsigned char* end_;
    bool ended_ = false;
};

// Opens the file at `path` exactly as typed, for reading only; a missing file
// is "File not found", a missing directory on the way "Path not found", a
// directory "Path/File access error", other host failures as the host-error
// table says.
std::unique_ptr<ForwardFile> open_forward(const std::string& path,
                                          CallSite where = CallSite::current());

}  // namespace vornelix
