// Where a chunk ends and the next begins, by the two rules that read a file:
// the report's, in LONG arithmetic at 1-based positions, and the format's
// own, at 64-bit offsets. An offset counts the bytes before a byte (0-based);
// a position is the byte's number (1-based), as a seek to a position takes it.
#pragma once

#include <cstdint>

#include "core/call_site.hpp"

namespace vornelix {

// Where each addition of the report's rule is located: an overflow is the
// error at the addition that passes the largest position.
struct AdditionSites {
    CallSite body_end;   // the body's start and its length
    CallSite pad_byte;   // that end and the pad byte of an odd length
    CallSite next_byte;  // the step to the byte after them
};

// The report's rule: the position of the byte after the body and its pad
// byte, for a body that begins at `body_offset` and is `length` bytes long
// (signed, as the header holds it). Past `largest` (the file's largest
// position) it is error 6, at the addition that passes it: the body's end,
// its pad byte, or the step to the byte after them, one by one, in that order.
std::int64_t next_chunk_position_by_additions(std::int64_t body_offset, std::int32_t length,
                                              std::int64_t largest, const AdditionSites& sites);

// The same position. Nearly every chunk has a length of 0 or more whose body,
// pad byte and the byte after them stay within reach: one test settles that
// no addition passes it (the largest position is never below a LONG's, so the
// bound itself cannot overflow), and only the others are added one by one.
inline std::int64_t next_chunk_position(std::int64_t body_offset, std::int32_t length,
                                        std::int64_t largest, const AdditionSites& sites) {
    if (length >= 0 && body_offset <= largest - 2 - length) [[likely]]
        return body_offset + length + (length & 1) + 1;
    return next_chunk_position_by_additions(body_offset, length, largest, sites);
}

// Whether the offset the walk stands at after the seek past a chunk is at or
// before the chunk's own header: walking on would read the same bytes again
// for ever, so the walk stops there, as after a last chunk.
constexpr bool steps_back(std::int64_t offset_after_seek, std::int64_t header_offset) {
    return offset_after_seek <= header_offset;
}

// The format's rule: a chunk's size is a DWORD, its body follows its 8-byte
// header, and a pad byte follows an odd size. No 64-bit offset of a file
// overflows by it.
constexpr std::uint64_t declared_end(std::uint64_t header_offset, std::uint32_t size) {
    return header_offset + 8 + size;
}
constexpr std::uint64_t pad_after(std::uint32_t size) { return size & 1; }
// The bytes from a chunk's header to the next chunk's: header, body and pad.
constexpr std::uint64_t whole_chunk_size(std::uint32_t size) {
    return std::uint64_t{8} + size + pad_after(size);
}

}  // namespace vornelix
