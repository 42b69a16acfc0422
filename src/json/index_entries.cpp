// The indexes: idx1's entries, and the OpenDML super and standard indexes
// (indx in a stream list, ix## beside the frames), each entry read as it is
// written, nothing held.
#include "json/index_entries.hpp"

#include <string>

#include "json/chunk_decoders.hpp"
#include "json/record_fields.hpp"

namespace vornelix {

namespace {

namespace records = avi_records;

constexpr auto& old_entry = records::old_index_entry;
constexpr std::uint32_t delta_frame_bit = avi_flags::delta_frame;
constexpr unsigned index_of_indexes = avi_flags::index_of_indexes;
constexpr unsigned index_of_chunks = avi_flags::index_of_chunks;
constexpr unsigned field_index = avi_flags::index_of_fields;

constexpr auto& index_header = records::index_header;
// What every index's header holds before a standard index's base offset.
constexpr auto& base_offset = index_header.field("qwBaseOffset");
constexpr std::size_t meta_header_size = index_header.size_before("qwBaseOffset");

constexpr auto& super_entry = records::super_index_entry;
constexpr auto& field_entry = records::field_index_entry;
// A standard entry is the first fields of a standard index of fields' entry.
constexpr auto& standard_entry = records::standard_index_entry;
static_assert(standard_entry.count() == 2 && field_entry[0].name == standard_entry[0].name &&
              field_entry[1].name == standard_entry[1].name);
constexpr auto& entry_size = standard_entry.field("dwSize");

// A standard index's entry: its dwSize's top bit marks a frame that is not
// a key frame, told as key_frame after the size without it.
template <std::size_t N>
void write_standard_entry(JsonWriter& json, const char* at, const RecordLayout<N>& entry) {
    json.begin_object();
    for (const RecordField& field : entry) {
        const std::uint64_t value = value_at(at, field);
        json.key(field.name);
        if (field.offset != entry_size.offset) {
            json.number(value);
            continue;
        }
        json.number(value & ~delta_frame_bit);
        json.key(key_frame_member);
        json.boolean((value & delta_frame_bit) == 0);
    }
    json.end_object();
}

}  // namespace

void OldIndexEntries::write_by_values(const char* id, std::uint32_t flags, std::uint32_t offset,
                                      std::uint32_t size) {
    json_.begin_object();
    json_.key(entry[0].name);
    json_.byte_string(Text(id, 4));
    json_.key(entry[1].name);
    json_.number(flags);
    json_.key(key_frame_member);
    json_.boolean((flags & avi_flags::key_frame) != 0);
    json_.key(entry[2].name);
    json_.number(offset);
    json_.key(entry[3].name);
    json_.number(size);
    json_.end_object();
}

void decode_idx1(const DecodedChunk& chunk) {
    // As many whole entries at once as the file's window holds.
    constexpr std::size_t run_size = WalkReader::largest_look / old_entry.size * old_entry.size;
    chunk.json.key("entries");
    chunk.json.begin_array();
    OldIndexEntries written(chunk.json);
    for (;;) {
        const Text run = chunk.body.look(run_size);
        const std::size_t entries = run.size() / old_entry.size;
        if (entries == 0) break;
        JsonWriter::ElementRun elements = chunk.json.begin_run();
        for (const char* entry = run.data(); entry != run.data() + entries * old_entry.size;
             entry += old_entry.size)
            written.write(elements, entry,
                          static_cast<std::uint32_t>(value_at(entry, old_entry[1])),
                          static_cast<std::uint32_t>(value_at(entry, old_entry[2])),
                          static_cast<std::uint32_t>(value_at(entry, old_entry[3])));
        chunk.json.end_run(elements);
        chunk.body.take(entries * old_entry.size);
    }
    chunk.json.end_array();
}

void decode_opendml_index(const DecodedChunk& chunk) {
    const Text header = chunk.body.look(index_header.size);
    if (header.size() < index_header.size) return;
    const std::uint64_t longs_per_entry = value_at(header, index_header.field("wLongsPerEntry"));
    const std::uint64_t sub_type = value_at(header, index_header.field("bIndexSubType"));
    const std::uint64_t type = value_at(header, index_header.field("bIndexType"));
    const std::uint64_t in_use = value_at(header, index_header.field("nEntriesInUse"));
    JsonWriter& json = chunk.json;
    json.key("fields");
    json.begin_object();
    // Every index's fields up to the base offset, which only a standard
    // index has (a super index holds reserved bytes there).
    write_fields(json, header.substr(0, meta_header_size), index_header);
    if (type == index_of_chunks) write_field(json, base_offset, header.data() + base_offset.offset);
    json.end_object();
    chunk.body.take(index_header.size);
    if (type != index_of_indexes && type != index_of_chunks) return;

    const bool fields = type == index_of_chunks && sub_type == field_index;
    const std::size_t needed = type == index_of_indexes ? super_entry.size
                               : fields                 ? field_entry.size
                                                        : standard_entry.size;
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
            if (type == index_of_indexes) {
                json.begin_object();
                write_fields(json, Text(entry, needed), super_entry);
                json.end_object();
            } else if (fields) {
                write_standard_entry(json, entry, field_entry);
            } else {
                write_standard_entry(json, entry, standard_entry);
            }
        }
    }
    json.end_array();
}

}  // namespace vornelix
