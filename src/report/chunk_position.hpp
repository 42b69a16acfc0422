// Where the walk goes after a chunk, in one place for the walk and for every
// model of it. An offset counts the bytes before a byte (0-based); a position
// is the byte's number (1-based), as seek_to_position() takes it.
#pragma once

#include <cstdint>


namespace vornelix {

// The position of the byte after the body and its pad byte, for a body that
// begins at `body_offset` and is `length` bytes long (signed, as the header
// holds it). Past `largest` (the file's largest position) it is error 6, at
// the addition that passes it: the body's end, its pad byte, or the step to
// the byte after them, one by one. Defined beside the walk (chunk_walk.cpp).
std::int64_t next_chunk_position_by_additions(std::int64_t body_offset, std::int32_t length,
                                              std::int64_t largest);

// The same position. Nearly every chunk has a length of 0 or more whose body,
// pad byte and the byte after them stay within reach: one test settles that
// no addition passes it (the largest position is never below a LONG's, so the
// bound itself cannot overflow), and only the others are added one by one.
inline std::int64_t next_chunk_position(std::int64_t body_offset, std::int32_t length,
                                        std::int64_t largest) {
    if (length >= 0 && body_offset <= largest - 2 - length) [[likely]]
        return body_offset + length + (length & 1) + 1;
    return next_chunk_position_by_additions(body_offset, length, largest);
}

// Whether the offset the walk stands at after the seek past a chunk is at or
// before the chunk's own header: walking on would read the same bytes again
// for ever, so the walk stops there, as after a last chunk.
constexpr bool steps_back(std::int64_t offset_after_seek, std::int64_t header_offset) {
    return offset_after_seek <= header_offset;
}

}  // namespace vornelix
