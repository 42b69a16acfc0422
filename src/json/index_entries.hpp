// The old index's entries, written at once into the output buffer:
// {"dwChunkId":..,"dwFlags":..,"key_frame":..,"dwOffset":..,"dwSize":..},
// each an element of the open array. An idx1 holds one a frame.
#pragma once

#include <cstdint>
#include <cstring>

#include "json/json_numbers.hpp"
#include "json/json_writer.hpp"
#include "json/plain_ids.hpp"

namespace vornelix {

class OldIndexEntries {
public:
    explicit OldIndexEntries(JsonWriter& json) : json_(json) {}

    void write(const char* id, std::uint32_t flags, std::uint32_t offset, std::uint32_t size);

private:
    // AVIIF_KEYFRAME, an entry's flag of a key frame.
    static constexpr std::uint32_t key_frame_flag = 0x10;
    // The room an entry may use: its longest (with its comma and three
    // 10-digit numbers, 102 bytes) and what its literals' blocks copy past that.
    static constexpr std::size_t longest_entry = 128;
    // The same entry value by value, where its id needs escapes or the buffer
    // has no room for the longest: the buffer drains on the way.
    void write_by_values(const char* id, std::uint32_t flags, std::uint32_t offset,
                         std::uint32_t size);

    JsonWriter& json_;
    PlainIds ids_;
    RisingNumber offsets_;
};

inline void OldIndexEntries::write(const char* id, std::uint32_t flags, std::uint32_t offset,
                                   std::uint32_t size) {
    char* at = ids_.plain(id) ? json_.element_room(longest_entry) : nullptr;
    if (!at) return write_by_values(id, flags, offset, size);
    static constexpr LiteralBlock id_key{"{\"dwChunkId\":\""};
    static constexpr LiteralBlock flags_key{"\",\"dwFlags\":"};
    static constexpr LiteralBlock key_frame{",\"key_frame\":true,\"dwOffset\":"};
    static constexpr LiteralBlock delta_frame{",\"key_frame\":false,\"dwOffset\":"};
    static constexpr LiteralBlock size_key{",\"dwSize\":"};
    at = put_block(at, id_key);
    std::memcpy(at, id, 4);
    at = put_block(at + 4, flags_key);
    at = put_decimal(at, flags);
    at = (flags & key_frame_flag) != 0 ? put_block(at, key_frame) : put_block(at, delta_frame);
    at = offsets_.put(at, offset);
    at = put_block(at, size_key);
    at = put_decimal(at, size);
    *at++ = '}';
    json_.element_written(at);
}

}  // namespace vornelix
