// The fixed-layout headers (avih, strh, strf, vprp, dmlh): each one table of
// its fields, written by one loop that stops where the chunk's bytes end.
#include <span>
#include <string>

#include "core/number_form.hpp"
#include "json/chunk_decoders.hpp"

namespace vornelix {

namespace {

enum class Kind : unsigned char { u8, u16, i16, u32, i32, fourcc, guid, rect16, u32x4 };

struct Field {
    Text name;
    Kind kind;
};

constexpr std::size_t width(Kind kind) {
    switch (kind) {
    case Kind::u8:
        return 1;
    case Kind::u16:
    case Kind::i16:
        return 2;
    case Kind::u32:
    case Kind::i32:
    case Kind::fourcc:
        return 4;
    case Kind::rect16:
        return 8;
    case Kind::guid:
    case Kind::u32x4:
        break;
    }
    return 16;
}

// A GUID in its usual text form: the first three fields little-endian.
void write_guid(JsonWriter& json, const char* at) {
    static constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        const auto byte = static_cast<unsigned char>(at[order[i]]);
        text += lower_hex_digit(byte >> 4);
        text += lower_hex_digit(byte);
    }
    json.byte_string(text);
}

void write_field(JsonWriter& json, const Field& field, const char* at) {
    json.key(field.name);
    switch (field.kind) {
    case Kind::u8:
    case Kind::u16:
    case Kind::u32:
        return json.number(little_endian(at, static_cast<int>(width(field.kind))));
    case Kind::i16:
        return json.signed_number(static_cast<std::int16_t>(little_endian(at, 2)));
    case Kind::i32:
        return json.signed_number(static_cast<std::int32_t>(little_endian(at, 4)));
    case Kind::fourcc:
        return json.byte_string(Text(at, 4));
    case Kind::guid:
        return write_guid(json, at);
    case Kind::rect16: {
        json.begin_object();
        static constexpr Text sides[] = {"left", "top", "right", "bottom"};
        for (int i = 0; i < 4; ++i) {
            json.key(sides[i]);
            json.signed_number(static_cast<std::int16_t>(little_endian(at + 2 * i, 2)));
        }
        return json.end_object();
    }
    case Kind::u32x4:
        json.begin_array();
        for (int i = 0; i < 4; ++i) json.number(little_endian(at + 4 * i, 4));
        return json.end_array();
    }
}

std::size_t fields_width(std::span<const Field> fields) {
    std::size_t total = 0;
    for (const Field& field : fields) total += width(field.kind);
    return total;
}

// Writes each field that `bytes` holds whole; gives how many bytes they took.
// A header shorter than its fields is the findings' to tell.
std::size_t write_fields(const DecodedChunk& chunk, Text bytes, std::span<const Field> fields,
                         std::size_t) {
    std::size_t at = 0;
    for (const Field& field : fields) {
        if (bytes.size() - at < width(field.kind)) break;
        write_field(chunk.json, field, bytes.data() + at);
        at += width(field.kind);
    }
    return at;
}

// The fields of a fixed header read in one look: all held, or the chunk's end.
std::size_t write_header(const DecodedChunk& chunk, std::span<const Field> fields,
                         std::size_t required) {
    const Text bytes = chunk.body.look(fields_width(fields));
    chunk.json.key("fields");
    chunk.json.begin_object();
    const std::size_t used = write_fields(chunk, bytes, fields, required);
    chunk.body.take(used);
    return used;
}

constexpr Field avih_fields[] = {
    {"dwMicroSecPerFrame", Kind::u32}, {"dwMaxBytesPerSec", Kind::u32},
    {"dwPaddingGranularity", Kind::u32}, {"dwFlags", Kind::u32},
    {"dwTotalFrames", Kind::u32},      {"dwInitialFrames", Kind::u32},
    {"dwStreams", Kind::u32},          {"dwSuggestedBufferSize", Kind::u32},
    {"dwWidth", Kind::u32},            {"dwHeight", Kind::u32},
    {"dwReserved", Kind::u32x4},
};

constexpr Field strh_fields[] = {
    {"fccType", Kind::fourcc},       {"fccHandler", Kind::fourcc},
    {"dwFlags", Kind::u32},          {"wPriority", Kind::u16},
    {"wLanguage", Kind::u16},        {"dwInitialFrames", Kind::u32},
    {"dwScale", Kind::u32},          {"dwRate", Kind::u32},
    {"dwStart", Kind::u32},          {"dwLength", Kind::u32},
    {"dwSuggestedBufferSize", Kind::u32}, {"dwQuality", Kind::i32},
    {"dwSampleSize", Kind::u32},     {"rcFrame", Kind::rect16},
};
// Older writers end the stream header before its frame rectangle.
constexpr std::size_t strh_required = std::size(strh_fields) - 1;

constexpr Field bitmap_fields[] = {
    {"biSize", Kind::u32},          {"biWidth", Kind::i32},
    {"biHeight", Kind::i32},        {"biPlanes", Kind::u16},
    {"biBitCount", Kind::u16},      {"biCompression", Kind::fourcc},
    {"biSizeImage", Kind::u32},     {"biXPelsPerMeter", Kind::i32},
    {"biYPelsPerMeter", Kind::i32}, {"biClrUsed", Kind::u32},
    {"biClrImportant", Kind::u32},
};

// The 16 bytes of PCMWAVEFORMAT are a whole format; cbSize and the
// extensible form's fields follow when the chunk holds them.
constexpr Field wave_fields[] = {
    {"wFormatTag", Kind::u16},      {"nChannels", Kind::u16},
    {"nSamplesPerSec", Kind::u32},  {"nAvgBytesPerSec", Kind::u32},
    {"nBlockAlign", Kind::u16},     {"wBitsPerSample", Kind::u16},
    {"cbSize", Kind::u16},
};
constexpr std::size_t wave_required = 6;
constexpr Field extensible_fields[] = {
    {"wValidBitsPerSample", Kind::u16},
    {"dwChannelMask", Kind::u32},
    {"SubFormat", Kind::guid},
};
constexpr std::uint64_t wave_format_extensible = 0xFFFE;

constexpr Field vprp_fields[] = {
    {"VideoFormatToken", Kind::u32},     {"VideoStandard", Kind::u32},
    {"dwVerticalRefreshRate", Kind::u32}, {"dwHTotalInT", Kind::u32},
    {"dwVTotalInLines", Kind::u32},      {"dwFrameAspectRatio", Kind::u32},
    {"dwFrameWidthInPixels", Kind::u32}, {"dwFrameHeightInLines", Kind::u32},
    {"nbFieldPerFrame", Kind::u32},
};
constexpr Field vprp_field_info[] = {
    {"CompressedBMHeight", Kind::u32}, {"CompressedBMWidth", Kind::u32},
    {"ValidBMHeight", Kind::u32},      {"ValidBMWidth", Kind::u32},
    {"ValidBMXOffset", Kind::u32},     {"ValidBMYOffset", Kind::u32},
    {"VideoXOffsetInT", Kind::u32},    {"VideoYValidStartLine", Kind::u32},
};

constexpr Field dmlh_fields[] = {{"dwTotalFrames", Kind::u32}};

bool is_type(const char (&type)[4], const char* expected) {
    return type[0] == expected[0] && type[1] == expected[1] && type[2] == expected[2] &&
           type[3] == expected[3];
}

void decode_bitmap_header(const DecodedChunk& chunk) {
    const Text bytes = chunk.body.look(fields_width(bitmap_fields));
    const std::size_t used = write_header(chunk, bitmap_fields, std::size(bitmap_fields));
    if (used < fields_width(bitmap_fields)) return chunk.json.end_object();
    // The colour table: biClrUsed colours, or for 8 bits or fewer and none
    // named, all 2^biBitCount; it follows the header of biSize bytes.
    const std::uint64_t bit_count = little_endian(bytes.data() + 14, 2);
    const std::uint64_t used_colours = little_endian(bytes.data() + 32, 4);
    const std::uint64_t colours =
        used_colours != 0 ? used_colours : bit_count <= 8 ? std::uint64_t{1} << bit_count : 0;
    chunk.json.end_object();
    chunk.json.key("palette_size");
    chunk.json.number(colours);
}

void decode_wave_format(const DecodedChunk& chunk) {
    const Text bytes =
        chunk.body.look(fields_width(wave_fields) + fields_width(extensible_fields));
    const std::size_t used = write_header(chunk, wave_fields, wave_required);
    const bool extensible = used == fields_width(wave_fields) &&
                            little_endian(bytes.data(), 2) == wave_format_extensible &&
                            little_endian(bytes.data() + 16, 2) >= fields_width(extensible_fields);
    if (extensible)
        chunk.body.take(write_fields(chunk, bytes.substr(used), extensible_fields,
                                     std::size(extensible_fields)));
    chunk.json.end_object();
}

}  // namespace

void decode_avih(const DecodedChunk& chunk) {
    write_header(chunk, avih_fields, std::size(avih_fields));
    chunk.json.end_object();
}

void decode_strh(const DecodedChunk& chunk, char (&stream_type)[4]) {
    const Text bytes = chunk.body.look(4);
    for (int i = 0; i < 4; ++i) stream_type[i] = i < static_cast<int>(bytes.size()) ? bytes[i] : 0;
    write_header(chunk, strh_fields, strh_required);
    chunk.json.end_object();
}

void decode_strf(const DecodedChunk& chunk, const char (&stream_type)[4]) {
    if (is_type(stream_type, "vids")) return decode_bitmap_header(chunk);
    if (is_type(stream_type, "auds")) return decode_wave_format(chunk);
}

void decode_vprp(const DecodedChunk& chunk) {
    const Text bytes = chunk.body.look(fields_width(vprp_fields));
    const std::size_t used = write_header(chunk, vprp_fields, std::size(vprp_fields));
    if (used < fields_width(vprp_fields)) return chunk.json.end_object();
    const std::uint64_t promised = little_endian(bytes.data() + 32, 4);
    chunk.json.key("FieldInfo");
    chunk.json.begin_array();
    std::uint64_t given = 0;
    for (; given < promised; ++given) {
        const Text info = chunk.body.look(fields_width(vprp_field_info));
        if (info.size() < fields_width(vprp_field_info)) break;
        chunk.json.begin_object();
        write_fields(chunk, info, vprp_field_info, std::size(vprp_field_info));
        chunk.json.end_object();
        chunk.body.take(info.size());
    }
    chunk.json.end_array();
    chunk.json.end_object();
}

void decode_dmlh(const DecodedChunk& chunk) {
    write_header(chunk, dmlh_fields, std::size(dmlh_fields));
    chunk.json.end_object();
}

void DecodedChunk::note(Text code, const std::string& what) const {
    warnings.add(offset, chunk_at(id, offset) + " " + what, code, "info");
}

}  // namespace vornelix
