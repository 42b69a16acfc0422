// A palette change (##pc): the first entry, the number of entries (0 for
// 256), the flags and the new colours.
#include "avi/records.hpp"
#include "json/chunk_decoders.hpp"
#include "json/record_fields.hpp"

namespace vornelix {

namespace {

constexpr auto& header_record = avi_records::palette_change;
constexpr auto& colour_record = avi_records::palette_entry;

}  // namespace

void decode_palette_change(const DecodedChunk& chunk) {
    const Text header = chunk.body.look(header_record.size);
    // A header cut short writes nothing and takes nothing, so neither "fields" nor "peNew"
    // appears.
    if (header.size() < header_record.size) return;
    const std::uint64_t count = value_at(header, header_record.field("bNumEntries"));
    const std::uint64_t promised = count == 0 ? 256 : count;
    JsonWriter& json = chunk.json;
    json.key("fields");
    json.begin_object();
    write_fields(json, header, header_record);
    // The header is taken only once its fields are written; the next look() then starts at the
    // first colour.
    chunk.body.take(header_record.size);
    json.key("peNew");
    json.begin_array();
    std::uint64_t given = 0;
    // The count is only an upper bound: with a count of 0 and ten whole colours left, ten objects
    // are written. An incomplete last colour ends the loop and stays untaken.
    for (; given < promised; ++given) {
        const Text colour = chunk.body.look(colour_record.size);
        if (colour.size() < colour_record.size) break;
        json.begin_object();
        write_fields(json, colour, colour_record);
        json.end_object();
        chunk.body.take(colour_record.size);
    }
    json.end_array();
    // Closes "fields", which holds "peNew" beside the header's own members.
    json.end_object();
}

}  // namespace vornelix
