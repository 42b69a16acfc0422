// The two headers of a RIFF file, as the file lays them out: the file's own
// 12 bytes, and the 8 before every chunk's body.
#pragma once

#include <cstdint>

#include "avi/fourcc.hpp"
#include "avi/little_endian.hpp"

namespace vornelix {

// The first 12 bytes of the file; a LIST's header is the same record.
struct RiffHeader {
    FourCC signature;  // "RIFF" in a RIFF file
    Long length;       // length of the RIFF body
    FourCC form_type;  // "AVI " in an AVI file
};
static_assert(sizeof(RiffHeader) == 12);

// The 8 bytes before every chunk body.
struct ChunkHeader {
    FourCC id;
    Long length;  // of the body: signed as the report reads it, a DWORD as the format has it
};
static_assert(sizeof(ChunkHeader) == 8);

inline constexpr std::uint64_t chunk_header_size = sizeof(ChunkHeader);

// The size of the chunk whose header starts at `header`, as the format has
// it (a DWORD); read in place, the one load a run of frames takes per frame.
inline std::uint32_t chunk_size_at(const char* header) {
    return static_cast<std::uint32_t>(little_endian(header + sizeof(FourCC), sizeof(Long)));
}
// A RIFF's or a LIST's type, after its chunk header.
inline constexpr std::uint64_t list_type_size = sizeof(FourCC);

}  // namespace vornelix
