// A finding: one thing the findings walk saw wrong (or worth knowing) in an
// AVI file, with a stable code, its severity, the 0-based offset of the chunk
// or entry it concerns and its figures. Every view shows the same findings.
#pragma once

#include <cstdint>
#include <string>

namespace vornelix {

// error: the structure is broken, data lost or unreachable; warning: the file
// disagrees with itself, its data still there; info: worth knowing.
enum class Severity : std::uint8_t { error, warning, info };

// In the order of the codes table (finding_codes.cpp), which gives each its
// name and severity.
enum class FindingCode : std::uint8_t {
    file_empty,
    not_riff,
    not_avi,
    header_cut,
    chunk_past_end,
    chunk_past_parent,
    list_too_short,
    zero_run,
    trailing_data,
    list_scrap,
    nesting_too_deep,
    index_entry_dangling,
    super_index_dangling,
    index_missing,
    index_cut,
    index_stride,
    chunk_not_indexed,
    first_frame_not_key,
    frame_count_mismatch,
    stream_length_mismatch,
    stream_count_mismatch,
    unknown_stream,
    pad_missing,
    header_short,
    format_short,
    palette_short,
    palette_change_short,
    buffer_too_small,
};

struct Finding {
    FindingCode code;
    std::uint64_t offset;  // of the chunk or entry concerned
    // The figures: how many chunks or entries it sums up (1 for one), and the
    // bytes it concerns (missing, in a run, after the end), 0 where none.
    std::uint64_t count;
    std::uint64_t bytes;
    std::string text;  // what is wrong, in words; ids quoted as names are
};

}  // namespace vornelix
