// The chunk ids, list types and stream types that the format names, and the
// classes of the ids that carry a stream's number (##dc, ##db, ##wb, ##pc,
// ##tx) or name one (ix##). Every test of an id is one comparison of code
// words (fourcc.hpp).
#pragma once

#include <cstdint>

#include "avi/fourcc.hpp"

namespace vornelix::avi_ids {

// Chunks and lists.
inline constexpr std::uint32_t riff = code_word("RIFF");
inline constexpr std::uint32_t list = code_word("LIST");
inline constexpr std::uint32_t avih = code_word("avih");
inline constexpr std::uint32_t strh = code_word("strh");
inline constexpr std::uint32_t strf = code_word("strf");
inline constexpr std::uint32_t strd = code_word("strd");
inline constexpr std::uint32_t strn = code_word("strn");
inline constexpr std::uint32_t vprp = code_word("vprp");
inline constexpr std::uint32_t dmlh = code_word("dmlh");
inline constexpr std::uint32_t idx1 = code_word("idx1");
inline constexpr std::uint32_t indx = code_word("indx");
inline constexpr std::uint32_t junk = code_word("JUNK");
// List types.
inline constexpr std::uint32_t hdrl = code_word("hdrl");
inline constexpr std::uint32_t strl = code_word("strl");
inline constexpr std::uint32_t odml = code_word("odml");
inline constexpr std::uint32_t movi = code_word("movi");
inline constexpr std::uint32_t rec = code_word("rec ");
// Form types: the first RIFF's, and the OpenDML RIFFs' after it.
inline constexpr std::uint32_t avi = code_word("AVI ");
inline constexpr std::uint32_t avix = code_word("AVIX");
inline constexpr std::uint32_t info = code_word("INFO");
// Stream types (a strh's fccType) and the DV handler whose video strf a
// DVINFO may follow.
inline constexpr std::uint32_t vids = code_word("vids");
inline constexpr std::uint32_t auds = code_word("auds");
inline constexpr std::uint32_t iavs = code_word("iavs");
inline constexpr std::uint32_t dvsd = code_word("dvsd");

}  // namespace vornelix::avi_ids

namespace vornelix {

// What an id says of its chunk.
enum class ChunkClass : std::uint8_t {
    other,               // any id but the ones below
    compressed_video,    // ##dc
    uncompressed_video,  // ##db
    audio,               // ##wb
    palette_change,      // ##pc
    text,                // ##tx
    stream_data,         // two digits and any other two bytes
    standard_index,      // ix##: an OpenDML standard index beside the frames
};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The class of an id given as its code word (fourcc.hpp): one test of its
// first two bytes and one of its last two, for the walks that class every chunk.
constexpr ChunkClass chunk_class(std::uint32_t id) {
    const auto digit = [](std::uint32_t byte) { return byte - '0' < 10; };
    if (digit(id & 0xFF) && digit(id >> 8 & 0xFF)) {
        // The two bytes after the stream number, as one 16-bit word.
        constexpr auto word_of = [](const char (&two)[3]) {
            return static_cast<std::uint32_t>(two[0] | two[1] << 8);
        };
        switch (id >> 16) {
        case word_of("dc"): return ChunkClass::compressed_video;
        case word_of("db"): return ChunkClass::uncompressed_video;
        case word_of("wb"): return ChunkClass::audio;
        case word_of("pc"): return ChunkClass::palette_change;
        case word_of("tx"): return ChunkClass::text;
        default: return ChunkClass::stream_data;
        }
    }
    if ((id & 0xFFFF) == code_word("ix\0\0")) return ChunkClass::standard_index;
    return ChunkClass::other;
}
// The class of the id of these four bytes.
constexpr ChunkClass chunk_class(const char* id) { return chunk_class(code_word(id)); }
inline ChunkClass chunk_class(const FourCC& id) {
    return chunk_class(reinterpret_cast<const char*>(id.bytes));
}

// A stream's data: frames, sound, text, or any other chunk of a stream's
// number but a palette change, which a reader decodes.
constexpr bool is_stream_data(ChunkClass c) {
    return c != ChunkClass::other && c != ChunkClass::palette_change &&
           c != ChunkClass::standard_index;
}

}  // namespace vornelix
