// The indexes: idx1's entries, and the OpenDML super and standard indexes
// (indx in a stream list, ix## beside the frames), each entry read as it is
// written, nothing held.
#include "json/index_entries.hpp"

#include <string>

#include "avi/flags.hpp"
#include "avi/records.hpp"
#include "json/chunk_decoders.hpp"

namespace vornelix {

namespace {

constexpr std::size_t old_entry_size = avi_records::old_index_entry.size;
constexpr std::uint32_t delta_frame_bit = avi_flags::delta_frame;
constexpr unsigned index_of_indexes = avi_flags::index_of_indexes;
constexpr unsigned index_of_chunks = avi_flags::index_of_chunks;
constexpr unsigned field_index = avi_flags::index_of_fields;

constexpr std::size_t meta_header_size = avi_records::index_header.size_before("qwBaseOffset");
constexpr std::size_t index_header_size = avi_records::index_header.size;

void write_super_entry(JsonWriter& json, const char* at) {
    json.begin_object();
    json.key("qwOffset");
    json.number(little_endian(at, 8));
    json.key("dwSize");
    json.number(little_endian(at + 8, 4));
    json.key("dwDuration");
    json.number(little_endian(at + 12, 4));
    json.end_object();
}

void write_standard_entry(JsonWriter& json, const char* at, bool fields) {
    const auto size = static_cast<std::uint32_t>(little_endian(at + 4, 4));
    json.begin_object();
    json.key("dwOffset");
    json.number(little_endian(at, 4));
    json.key("dwSize");
    json.number(size & ~delta_frame_bit);
    json.key("key_frame");
    json.boolean((size & delta_frame_bit) == 0);
    if (fields) {
        json.key("dwOffsetField2");
        json.number(little_endian(at + 8, 4));
    }
    json.end_object();
}

}  // namespace

void OldIndexEntries::write_by_values(const char* id, std::uint32_t flags, std::uint32_t offset,
                                      std::uint32_t size) {
    json_.begin_object();
    json_.key("dwChunkId");
    json_.byte_string(Text(id, 4));
    json_.key("dwFlags");
    json_.number(flags);
    json_.key("key_frame");
    json_.boolean((flags & key_frame_flag) != 0);
    json_.key("dwOffset");
    json_.number(offset);
    json_.key("dwSize");
    json_.number(size);
    json_.end_object();
}

void decode_idx1(const DecodedChunk& chunk) {
    // As many whole entries at once as the file's window holds.
    constexpr std::size_t run_size = WalkReader::largest_look / old_entry_size * old_entry_size;
    chunk.json.key("entries");
    chunk.json.begin_array();
    OldIndexEntries written(chunk.json);
    for (;;) {
        const Text run = chunk.body.look(run_size);
        const std::size_t entries = run.size() / old_entry_size;
        if (entries == 0) break;
        for (const char* entry = run.data(); entry != run.data() + entries * old_entry_size;
             entry += old_entry_size)
            written.write(entry, static_cast<std::uint32_t>(little_endian(entry + 4, 4)),
                          static_cast<std::uint32_t>(little_endian(entry + 8, 4)),
                          static_cast<std::uint32_t>(little_endian(entry + 12, 4)));
        chunk.body.take(entries * old_entry_size);
    }
    chunk.json.end_array();
}

void decode_opendml_index(const DecodedChunk& chunk) {
    const Text header = chunk.body.look(index_header_size);
    if (header.size() < index_header_size) return;
    const std::uint64_t longs_per_entry = little_endian(header.data(), 2);
    const unsigned sub_type = static_cast<unsigned char>(header[2]);
    const unsigned type = static_cast<unsigned char>(header[3]);
    const std::uint64_t in_use = little_endian(header.data() + 4, 4);
    JsonWriter& json = chunk.json;
    json.key("fields");
    json.begin_object();
    json.key("wLongsPerEntry");
    json.number(longs_per_entry);
    json.key("bIndexSubType");
    json.number(sub_type);
    json.key("bIndexType");
    json.number(type);
    json.key("nEntriesInUse");
    json.number(in_use);
    json.key("dwChunkId");
    json.byte_string(header.substr(8, 4));
    if (type == index_of_chunks) {
        json.key("qwBaseOffset");
        json.number(little_endian(header.data() + meta_header_size, 8));
    }
    json.end_object();
    chunk.body.take(index_header_size);
    if (type != index_of_indexes && type != index_of_chunks) return;

    const bool fields = type == index_of_chunks && sub_type == field_index;
    const std::size_t needed = type == index_of_indexes ? 16 : fields ? 12 : 8;
    const std::size_t stride = static_cast<std::size_t>(longs_per_entry) * 4;
    json.key("entries");
    json.begin_array();
    std::uint64_t given = 0;
    if (stride >= needed) {
        // An entry is given when the chunk holds its whole stride; only the
        // fields it needs are read, and the rest of the stride is stepped
        // over, however long the stride.
        for (; given < in_use; ++given) {
            const Text fields_held = chunk.body.look(needed);
            if (fields_held.size() < needed || chunk.body.left() < stride) break;
            char entry[16];
            fields_held.copy(entry, needed);
            chunk.body.take(needed);
            if (chunk.body.skip(stride - needed) < stride - needed) break;
            if (type == index_of_indexes)
                write_super_entry(json, entry);
            else
                write_standard_entry(json, entry, fields);
        }
    }
    json.end_array();
}

}  // namespace vornelix
