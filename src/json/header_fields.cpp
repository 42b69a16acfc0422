// The fixed-layout headers (avih, strh, strf, vprp, dmlh), each rendered from
// its record's table (avi/records.hpp) by one loop that stops where the
// chunk's bytes end; a header that nothing decodes, by its bytes.
#include <string>

#include "avi/chunk_ids.hpp"
#include "avi/records.hpp"
#include "core/number_form.hpp"
#include "json/chunk_decoders.hpp"
#include "json/record_fields.hpp"

namespace vornelix {

namespace {

// The fields of a fixed header read in one look: all held, or the chunk's end.
template <std::size_t N>
std::size_t write_header(const DecodedChunk& chunk, const RecordLayout<N>& record,
                         std::size_t) {
    const Text bytes = chunk.body.look(record.size);
    chunk.json.key("fields");
    chunk.json.begin_object();
    const std::size_t used = write_fields(chunk.json, bytes, record);
    chunk.body.take(used);
    return used;
}

namespace records = avi_records;

// Older writers end the stream header before its frame rectangle.
constexpr std::size_t strh_needed = records::stream_header.size_before("rcFrame");
// The 16 bytes of PCMWAVEFORMAT are a whole format; cbSize and the
// extensible form's fields follow when the chunk holds them.
constexpr std::size_t wave_needed = records::wave_format.size_before("cbSize");
constexpr std::uint64_t wave_format_extensible = 0xFFFE;

// A DVINFO's fields into the open fields object, when the body holds them
// whole; nothing otherwise.
void write_dv_info(const DecodedChunk& chunk) {
    constexpr auto& dv = records::dv_info;
    const Text bytes = chunk.body.look(dv.size);
    if (bytes.size() < dv.size) return;
    chunk.body.take(write_fields(chunk.json, bytes, dv));
}

void decode_bitmap_header(const DecodedChunk& chunk) {
    constexpr auto& header = records::bitmap_info_header;
    const Text bytes = chunk.body.look(header.size);
    const std::size_t used = write_header(chunk, header, header.size);
    if (used < header.size) return chunk.json.end_object();
    // The colour table: biClrUsed colours, or for 8 bits or fewer and none
    // named, all 2^biBitCount; it follows the header of biSize bytes.
    const std::uint64_t bit_count = value_at(bytes, header.field("biBitCount"));
    const std::uint64_t used_colours = value_at(bytes, header.field("biClrUsed"));
    // DV of type 2: the stream's DVINFO follows its bitmap header.
    if (code_word(bytes.data() + header.field("biCompression").offset) == avi_ids::dvsd)
        write_dv_info(chunk);
    const std::uint64_t colours =
        used_colours != 0 ? used_colours : bit_count <= 8 ? std::uint64_t{1} << bit_count : 0;
    chunk.json.end_object();
    chunk.json.key("palette_size");
    chunk.json.number(colours);
}

void decode_wave_format(const DecodedChunk& chunk) {
    constexpr auto& wave = records::wave_format;
    constexpr auto& extension = records::wave_format_extension;
    const Text bytes = chunk.body.look(wave.size + extension.size);
    const std::size_t used = write_header(chunk, wave, wave_needed);
    const bool extensible = used == wave.size &&
                            value_at(bytes, wave.field("wFormatTag")) == wave_format_extensible &&
                            value_at(bytes, wave.field("cbSize")) >= extension.size;
    if (extensible)
        chunk.body.take(write_fields(chunk.json, bytes.substr(used), extension));
    chunk.json.end_object();
}

// DV of type 1: an interleaved stream's format is a DVINFO alone.
void decode_dv_format(const DecodedChunk& chunk) {
    write_header(chunk, records::dv_info, records::dv_info.size);
    chunk.json.end_object();
}

}  // namespace

void decode_avih(const DecodedChunk& chunk) {
    write_header(chunk, records::main_header, records::main_header.size);
    chunk.json.end_object();
}

void decode_strh(const DecodedChunk& chunk, char (&stream_type)[4]) {
    const Text bytes = chunk.body.look(4);
    for (int i = 0; i < 4; ++i) stream_type[i] = i < static_cast<int>(bytes.size()) ? bytes[i] : 0;
    write_header(chunk, records::stream_header, strh_needed);
    chunk.json.end_object();
}

void decode_strf(const DecodedChunk& chunk, const char (&stream_type)[4]) {
    switch (code_word(stream_type)) {
    case avi_ids::vids:
        return decode_bitmap_header(chunk);
    case avi_ids::auds:
        return decode_wave_format(chunk);
    case avi_ids::iavs:
        return decode_dv_format(chunk);
    default:
        return decode_header_bytes(chunk);
    }
}

void decode_vprp(const DecodedChunk& chunk) {
    constexpr auto& header = records::video_properties;
    constexpr auto& description = records::video_field_description;
    const Text bytes = chunk.body.look(header.size);
    const std::size_t used = write_header(chunk, header, header.size);
    if (used < header.size) return chunk.json.end_object();
    const std::uint64_t promised = value_at(bytes, header.field("nbFieldPerFrame"));
    chunk.json.key("FieldInfo");
    chunk.json.begin_array();
    std::uint64_t given = 0;
    for (; given < promised; ++given) {
        const Text info = chunk.body.look(description.size);
        if (info.size() < description.size) break;
        chunk.json.begin_object();
        write_fields(chunk.json, info, description);
        chunk.json.end_object();
        chunk.body.take(info.size());
    }
    chunk.json.end_array();
    chunk.json.end_object();
}

void decode_dmlh(const DecodedChunk& chunk) {
    write_header(chunk, records::extended_header, records::extended_header.size);
    chunk.json.end_object();
}

void decode_header_bytes(const DecodedChunk& chunk) {
    if (chunk.size > longest_shown_header) return;
    const Text bytes = chunk.body.look(chunk.size);
    std::string hex;
    hex.reserve(2 * bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += lower_hex_digit(byte >> 4);
        hex += lower_hex_digit(byte);
    }
    chunk.json.key("bytes");
    chunk.json.byte_string(hex);
    chunk.body.take(bytes.size());
}

}  // namespace vornelix
