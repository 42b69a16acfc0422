// What the walk saw of the end of a regular file whose size it knows: chunks
// that run past the end, a header the file ends inside, a stop before the
// end. A damaged file's report looks like a whole file's; the process tells
// these after it, and they change nothing of the report.
#pragma once

#include <cstdint>
#include <optional>

#include "avi/fourcc.hpp"

namespace vornelix {

// A chunk as the findings name it: where its header begins (a 0-based
// offset), its id and its length.
struct ChunkSeen {
    std::int64_t header_offset;
    FourCC id;
    std::int32_t length;
};

class WalkFindings {
public:
    WalkFindings() = default;  // no file yet: nothing found
    // The walk's file is a regular file of `size` bytes; -1 for anything else,
    // whose end is not known and of which nothing is found.
    void begin(std::int64_t size) { *this = WalkFindings(size); }

    // A header read at `header_offset`, `header_size` bytes (the RIFF header's
    // 12, a chunk's 8), whose body's length counts from 8 bytes after its start.
    // Inline: the walk tells every chunk. A header lying whole in the file
    // (an offset is never negative, so the size is known) is the usual case,
    // and one test settles it; a negative length cannot then run past, as
    // the body's count starts at most at the file's end.
    void header_read(const ChunkSeen& chunk, std::int64_t header_size) {
        if (chunk.header_offset + header_size <= size_) [[likely]] {
            if (chunk.header_offset + 8 + chunk.length > size_) [[unlikely]]
                ran_past_end(chunk);
            return;
        }
        if (size_ < 0 || chunk.header_offset >= size_) return;
        if (!cut_header_) cut_header_ = chunk.header_offset;
    }
    // The walk ended after this chunk: with bytes of the file unread when
    // its header lies whole before the file's end.
    void walk_stopped(const ChunkSeen& chunk) {
        if (size_ >= 0 && chunk.header_offset + 8 < size_) stopped_at_ = chunk;
    }

    std::int64_t file_size() const { return size_; }
    // The first chunk that runs past the end, and how many did.
    const std::optional<ChunkSeen>& first_past_end() const { return first_past_end_; }
    std::int64_t chunks_past_end() const { return chunks_past_end_; }
    // Where the header begins that the file ends inside.
    const std::optional<std::int64_t>& cut_header() const { return cut_header_; }
    // The chunk after which the walk stopped with bytes of the file unread.
    const std::optional<ChunkSeen>& stopped_at() const { return stopped_at_; }

private:
    explicit WalkFindings(std::int64_t size) : size_(size) {}
    void ran_past_end(const ChunkSeen& chunk) {
        if (!first_past_end_) first_past_end_ = chunk;
        ++chunks_past_end_;
    }

    std::int64_t size_ = -1;
    std::optional<ChunkSeen> first_past_end_;
    std::int64_t chunks_past_end_ = 0;
    std::optional<std::int64_t> cut_header_;
    std::optional<ChunkSeen> stopped_at_;
};

}  // namespace vornelix
