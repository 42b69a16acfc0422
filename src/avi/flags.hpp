// The format's flags: of the main header (AVIF_), of an old index entry
// (AVIIF_), and of the OpenDML indexes.
#pragma once

#include <cstdint>

namespace vornelix::avi_flags {

// AVIMAINHEADER's dwFlags.
inline constexpr std::uint32_t has_index = 0x10;          // AVIF_HASINDEX
inline constexpr std::uint32_t must_use_index = 0x20;     // AVIF_MUSTUSEINDEX
inline constexpr std::uint32_t is_interleaved = 0x100;    // AVIF_ISINTERLEAVED
inline constexpr std::uint32_t was_capture_file = 0x10000;  // AVIF_WASCAPTUREFILE
inline constexpr std::uint32_t copyrighted = 0x20000;     // AVIF_COPYRIGHTED

// AVIINDEXENTRY's dwFlags.
inline constexpr std::uint32_t index_list = 0x1;        // AVIIF_LIST
inline constexpr std::uint32_t key_frame = 0x10;        // AVIIF_KEYFRAME
inline constexpr std::uint32_t no_time = 0x100;         // AVIIF_NO_TIME

// An OpenDML index's bIndexType and bIndexSubType.
inline constexpr unsigned index_of_indexes = 0x00;  // AVI_INDEX_OF_INDEXES
inline constexpr unsigned index_of_chunks = 0x01;   // AVI_INDEX_OF_CHUNKS
inline constexpr unsigned index_of_fields = 0x01;   // AVI_INDEX_2FIELD, a sub-type
// A standard index entry's dwSize: set for a frame that is not a key frame.
inline constexpr std::uint32_t delta_frame = 0x80000000u;

}  // namespace vornelix::avi_flags
