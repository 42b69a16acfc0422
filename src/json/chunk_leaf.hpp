// What the walk writes for most chunks (frames, filler, any chunk shown by
// its size alone), at once into the output buffer:
// {"offset":O,"id":"IIII","size":S}, an element of the open array.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "json/json_numbers.hpp"
#include "json/json_writer.hpp"
#include "json/plain_ids.hpp"

namespace vornelix {

// The members every chunk's object begins with, in their order.
namespace chunk_member {
inline constexpr Text offset = "offset";
inline constexpr Text id = "id";
inline constexpr Text size = "size";
}  // namespace chunk_member

class ChunkLeaves {
public:
    explicit ChunkLeaves(JsonWriter& json) : json_(json) {}

    // A leaf of a run of them (JsonWriter::begin_run()).
    void write(JsonWriter::ElementRun& run, std::uint64_t offset, const char* id,
               std::uint32_t size);
    // A leaf alone.
    void write(std::uint64_t offset, const char* id, std::uint32_t size) {
        JsonWriter::ElementRun run = json_.begin_run();
        write(run, offset, id, size);
        json_.end_run(run);
    }

private:
    // The room a leaf may use: its longest (with its comma, a 20-digit offset
    // and a 10-digit size, 62 bytes) and what its literals' blocks copy past that.
    static constexpr std::size_t longest_leaf = 80;
    // The same leaf value by value, where its id needs escapes or the buffer
    // has no room for the longest: the buffer drains on the way.
    void write_by_values(std::uint64_t offset, const char* id, std::uint32_t size);
    // What goes before each value.
    static constexpr std::array<Text, 3> offset_key{"{\"", chunk_member::offset, "\":"};
    static constexpr std::array<Text, 3> id_key{",\"", chunk_member::id, "\":\""};
    static constexpr std::array<Text, 3> size_key{"\",\"", chunk_member::size, "\":"};

    JsonWriter& json_;
    PlainIds ids_;
    RisingNumber offsets_;
};

inline void ChunkLeaves::write(JsonWriter::ElementRun& run, std::uint64_t offset, const char* id,
                               std::uint32_t size) {
    char* at = ids_.plain(id) ? run.next(longest_leaf) : nullptr;
    if (!at) {
        // The run ends for the values, and the next begins after them.
        json_.end_run(run);
        write_by_values(offset, id, size);
        run = json_.begin_run();
        return;
    }
    at = put_block(at, joined_block<offset_key>);
    at = offsets_.put(at, offset);
    at = put_block(at, joined_block<id_key>);
    std::memcpy(at, id, 4);
    at = put_block(at + 4, joined_block<size_key>);
    at = put_decimal(at, size);
    *at++ = '}';
    run.written(at);
}

}  // namespace vornelix
