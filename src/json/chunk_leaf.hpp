// What the walk writes for most chunks (frames, filler, any chunk shown by
// its size alone), at once into the output buffer:
// {"offset":O,"id":"IIII","size":S}, an element of the open array.
#pragma once

#include <cstdint>
#include <cstring>

#include "json/json_numbers.hpp"
#include "json/json_writer.hpp"
#include "json/plain_ids.hpp"

namespace vornelix {

class ChunkLeaves {
public:
    explicit ChunkLeaves(JsonWriter& json) : json_(json) {}

    void write(std::uint64_t offset, const char* id, std::uint32_t size);

private:
    // The room a leaf may use: its longest (with its comma, a 20-digit offset
    // and a 10-digit size, 62 bytes) and what its literals' blocks copy past that.
    static constexpr std::size_t longest_leaf = 80;
    // The same leaf value by value, where its id needs escapes or the buffer
    // has no room for the longest: the buffer drains on the way.
    void write_by_values(std::uint64_t offset, const char* id, std::uint32_t size);

    JsonWriter& json_;
    PlainIds ids_;
    RisingNumber offsets_;
};

inline void ChunkLeaves::write(std::uint64_t offset, const char* id, std::uint32_t size) {
    char* at = ids_.plain(id) ? json_.element_room(longest_leaf) : nullptr;
    if (!at) return write_by_values(offset, id, size);
    static constexpr LiteralBlock offset_key{"{\"offset\":"};
    static constexpr LiteralBlock id_key{",\"id\":\""};
    static constexpr LiteralBlock size_key{"\",\"size\":"};
    at = put_block(at, offset_key);
    at = offsets_.put(at, offset);
    at = put_block(at, id_key);
    std::memcpy(at, id, 4);
    at = put_block(at + 4, size_key);
    at = put_decimal(at, size);
    *at++ = '}';
    json_.element_written(at);
}

}  // namespace vornelix
