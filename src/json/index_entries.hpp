// The old index's entries, written at once into the output buffer:
// {"dwChunkId":..,"dwFlags":..,"key_frame":..,"dwOffset":..,"dwSize":..},
// each an element of the open array. An idx1 holds one a frame.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "avi/flags.hpp"
#include "avi/records.hpp"
#include "json/json_numbers.hpp"
#include "json/json_writer.hpp"
#include "json/plain_ids.hpp"

namespace vornelix {

// What the document tells of an index entry beside its fields: whether it is
// a key frame's, by the entry's flag.
inline constexpr Text key_frame_member = "key_frame";

// An entry's fields in the record's order, the key frame told after its
// flags.
class OldIndexEntries {
public:
    explicit OldIndexEntries(JsonWriter& json) : json_(json) {}

    // An entry of a run of them (JsonWriter::begin_run()).
    void write(JsonWriter::ElementRun& run, const char* id, std::uint32_t flags,
               std::uint32_t offset, std::uint32_t size);
    // An entry alone.
    void write(const char* id, std::uint32_t flags, std::uint32_t offset, std::uint32_t size) {
        JsonWriter::ElementRun run = json_.begin_run();
        write(run, id, flags, offset, size);
        json_.end_run(run);
    }

private:
    static constexpr auto& entry = avi_records::old_index_entry;
    static_assert(entry.count() == 4 && entry[0].kind == FieldKind::fourcc);
    // The room an entry may use: its longest (with its comma and three
    // 10-digit numbers, 102 bytes) and what its literals' blocks copy past that.
    static constexpr std::size_t longest_entry = 128;
    // The same entry value by value, where its id needs escapes or the buffer
    // has no room for the longest: the buffer drains on the way.
    void write_by_values(const char* id, std::uint32_t flags, std::uint32_t offset,
                         std::uint32_t size);
    // What goes before each value.
    static constexpr std::array<Text, 3> id_key{"{\"", entry[0].name, "\":\""};
    static constexpr std::array<Text, 3> flags_key{"\",\"", entry[1].name, "\":"};
    static constexpr std::array<Text, 5> key_frame_key{",\"", key_frame_member, "\":true,\"",
                                                       entry[2].name, "\":"};
    static constexpr std::array<Text, 5> delta_frame_key{",\"", key_frame_member, "\":false,\"",
                                                         entry[2].name, "\":"};
    static constexpr std::array<Text, 3> size_key{",\"", entry[3].name, "\":"};

    JsonWriter& json_;
    PlainIds ids_;
    RisingNumber offsets_;
};

inline void OldIndexEntries::write(JsonWriter::ElementRun& run, const char* id,
                                   std::uint32_t flags, std::uint32_t offset, std::uint32_t size) {
    char* at = ids_.plain(id) ? run.next(longest_entry) : nullptr;
    if (!at) {
        // The run ends for the values, and the next begins after them.
        json_.end_run(run);
        write_by_values(id, flags, offset, size);
        run = json_.begin_run();
        return;
    }
    at = put_block(at, joined_block<id_key>);
    std::memcpy(at, id, 4);
    at = put_block(at + 4, joined_block<flags_key>);
    at = put_decimal(at, flags);
    at = (flags & avi_flags::key_frame) != 0 ? put_block(at, joined_block<key_frame_key>)
                                             : put_block(at, joined_block<delta_frame_key>);
    at = offsets_.put(at, offset);
    at = put_block(at, joined_block<size_key>);
    at = put_decimal(at, size);
    *at++ = '}';
    run.written(at);
}

}  // namespace vornelix
