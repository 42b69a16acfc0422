// Builds RIFF/AVI bytes for fixtures: chunks, lists and the common AVI
// records, little-endian, with the pad byte after an odd-length body unless
// asked otherwise. Lengths can be overridden to make broken files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace riff {

inline std::string le32(std::int64_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}

inline std::string le16(std::int64_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

inline std::string concat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view part : parts) out += part;
    return out;
}

// A chunk: id, length (the body's unless given), body, and a pad byte after
// an odd-length body when `pad` is set.
inline std::string chunk(std::string_view id, std::string_view body,
                         std::optional<std::int64_t> length = std::nullopt, bool pad = true) {
    std::string out(id);
    out += le32(length.value_or(static_cast<std::int64_t>(body.size())));
    out += body;
    if (pad && body.size() % 2 == 1) out += '\0';
    return out;
}

inline std::string list(std::string_view type, std::string_view body,
                        std::optional<std::int64_t> length = std::nullopt) {
    return chunk("LIST", std::string(type) + std::string(body),
                 length.value_or(static_cast<std::int64_t>(body.size() + 4)));
}

// The whole file: "RIFF", the body's length, the form type, the body.
inline std::string file(std::string_view body, std::string_view form = "AVI ",
                        std::optional<std::int64_t> length = std::nullopt) {
    return concat({"RIFF", le32(length.value_or(static_cast<std::int64_t>(body.size() + 4))),
                   form, body});
}

struct MainHeader {
    std::int64_t micro_sec_per_frame = 66666, max_bytes_per_sec = 0, padding_granularity = 0,
                 flags = 0x910, total_frames = 2, initial_frames = 0, streams = 1,
                 suggested_buffer_size = 0, width = 4, height = 2, reserved[4] = {0, 0, 0, 0};
};

inline std::string avih(const MainHeader& h) {
    std::string body = concat({le32(h.micro_sec_per_frame), le32(h.max_bytes_per_sec),
                               le32(h.padding_granularity), le32(h.flags), le32(h.total_frames),
                               le32(h.initial_frames), le32(h.streams),
                               le32(h.suggested_buffer_size), le32(h.width), le32(h.height)});
    for (std::int64_t word : h.reserved) body += le32(word);
    return chunk("avih", body);
}

struct StreamHeader {
    std::string_view type = "vids", handler = "DIB ";
    std::int64_t flags = 0, priority_language = 0, initial_frames = 0, scale = 1, rate = 15,
                 start = 0, length = 2, suggested_buffer_size = 0, quality = -1, sample_size = 0,
                 frame_left_top = 0, frame_right_bottom = 0;
};

inline std::string strh(const StreamHeader& h) {
    return chunk("strh", concat({h.type, h.handler, le32(h.flags), le32(h.priority_language),
                                 le32(h.initial_frames), le32(h.scale), le32(h.rate),
                                 le32(h.start), le32(h.length), le32(h.suggested_buffer_size),
                                 le32(h.quality), le32(h.sample_size), le32(h.frame_left_top),
                                 le32(h.frame_right_bottom)}));
}

struct BitmapInfo {
    std::int64_t size = 40, width = 4, height = 2, planes = 1, bit_count = 24, compression = 0,
                 size_image = 24, x_pels = 0, y_pels = 0, colours_used = 0, colours_important = 0;
};

// The 40-byte header and `palette` (4 bytes per colour) behind it.
inline std::string strf_body(const BitmapInfo& b, std::string_view palette = {}) {
    return concat({le32(b.size), le32(b.width), le32(b.height), le16(b.planes), le16(b.bit_count),
                   le32(b.compression), le32(b.size_image), le32(b.x_pels), le32(b.y_pels),
                   le32(b.colours_used), le32(b.colours_important), palette});
}

inline std::string strf(const BitmapInfo& b, std::string_view palette = {}) {
    return chunk("strf", strf_body(b, palette));
}

struct IndexEntry {
    std::string_view id;
    std::int64_t flags, offset, length;
};

inline std::string idx1(std::initializer_list<IndexEntry> entries) {
    std::string body;
    for (const IndexEntry& e : entries)
        body += concat({e.id, le32(e.flags), le32(e.offset), le32(e.length)});
    return chunk("idx1", body);
}

// One index entry of a frame at `offset`.
inline std::string index_entry(std::int64_t offset) {
    return concat({"00db", le32(0x10), le32(offset), le32(24)});
}

// A file that is one index of `entries` entries: five report lines each, so
// its report runs long (on a terminal, long enough for keys to arrive in the
// middle of it).
inline std::string large_index_file(int entries) {
    std::string body;
    body.reserve(static_cast<std::size_t>(entries) * 16);
    for (int i = 0; i < entries; ++i) body += index_entry(4 + 32 * i);
    return file(chunk("idx1", body));
}

// The shipped sample: two frames of 4x2 pixels, 24-bit, one video stream.
inline std::string two_frames_sample() {
    const std::string frame0(24, '\x40'), frame1(24, '\x80');
    const std::string movi = list("movi", chunk("00db", frame0) + chunk("00db", frame1));
    const std::string hdrl =
        list("hdrl", avih({}) + list("strl", strh({}) + strf({})));
    const std::string index = idx1({{"00db", 0x10, 4, 24}, {"00db", 0x10, 36, 24}});
    return file(hdrl + movi + index);
}

}  // namespace riff
