// The table of finding codes: each code's stable name, its severity and what
// it means, once for the views, the manual's list and the tests.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "avi/finding.hpp"

namespace vornelix {

// One row of the table. Its texts are views of literals, so a row can be built at compile time and
// the names it gives out stay valid for the whole run.
struct FindingCodeRow {
    FindingCode code;
    std::string_view name;  // as the views print it: "chunk-past-end"
    Severity severity;
    std::string_view meaning;
};

// Derived from the last enumerator: buffer_too_small is 27, counted from 0, so there are 28 codes.
// A code added after it must take its place here, or the table and the tallies of FileFindings,
// which share this size, would have no room for it.
inline constexpr std::size_t finding_code_count =
    static_cast<std::size_t>(FindingCode::buffer_too_small) + 1;

namespace codes_table {
// Short forms that keep the rows below readable. They have a namespace of their own so that single
// letters do not enter vornelix in each file that includes this header.
constexpr Severity E = Severity::error;
constexpr Severity W = Severity::warning;
constexpr Severity I = Severity::info;
}  // namespace codes_table

// The severity given here is the one FileFindings counts by, so changing it changes whether a file
// is called sound. A row too many does not compile; a row too few leaves a zeroed one at the end,
// whose code 0 fails the order check below.
inline constexpr std::array<FindingCodeRow, finding_code_count> finding_codes{{
    {FindingCode::file_empty, "file-empty", codes_table::E, "the file holds no byte"},
    {FindingCode::not_riff, "not-riff", codes_table::E, "the file does not start with a RIFF header"},
    {FindingCode::not_avi, "not-avi", codes_table::E, "the first RIFF's form type is not AVI"},
    {FindingCode::header_cut, "header-cut", codes_table::E, "the file ends inside a chunk header"},
    {FindingCode::chunk_past_end, "chunk-past-end", codes_table::E,
     "a chunk's length runs past the end of the file (bytes missing, how many chunks)"},
    {FindingCode::chunk_past_parent, "chunk-past-parent", codes_table::E,
     "a chunk runs past the end of its RIFF or LIST"},
    {FindingCode::list_too_short, "list-too-short", codes_table::E, "a RIFF or LIST is too short for its type"},
    {FindingCode::zero_run, "zero-run", codes_table::E,
     "where a chunk header should stand, zero bytes run to the end of the list or the file"},
    {FindingCode::trailing_data, "trailing-data", codes_table::W,
     "bytes after the last RIFF that are not a RIFF"},
    {FindingCode::list_scrap, "list-scrap", codes_table::W,
     "a list ends with fewer bytes than a chunk header, which are stepped over"},
    {FindingCode::nesting_too_deep, "nesting-too-deep", codes_table::W,
     "lists nested deeper than 64 are not entered"},
    {FindingCode::index_entry_dangling, "index-entry-dangling", codes_table::E,
     "an idx1 or ix## entry names no chunk at its offset, or one of another id or size"},
    {FindingCode::super_index_dangling, "super-index-dangling", codes_table::E,
     "an indx entry names no ix## chunk of that size"},
    {FindingCode::index_missing, "index-missing", codes_table::W,
     "AVIF_HASINDEX or AVIF_MUSTUSEINDEX is set and there is neither idx1 nor an OpenDML index"},
    {FindingCode::index_cut, "index-cut", codes_table::W,
     "an index ends with bytes that make no whole entry, or holds fewer entries than it says"},
    {FindingCode::index_stride, "index-stride", codes_table::W,
     "an OpenDML index's entries are not the size its type needs, and are not checked"},
    {FindingCode::chunk_not_indexed, "chunk-not-indexed", codes_table::W,
     "data chunks of a movi that an index exists for but does not name"},
    {FindingCode::first_frame_not_key, "first-frame-not-key", codes_table::W,
     "the first indexed frame of a video stream is not flagged as a key frame"},
    {FindingCode::frame_count_mismatch, "frame-count-mismatch", codes_table::W,
     "avih or dmlh dwTotalFrames differs from the frames of the first video stream counted"},
    {FindingCode::stream_length_mismatch, "stream-length-mismatch", codes_table::W,
     "a strh dwLength differs from the stream's frames, blocks or samples counted"},
    {FindingCode::stream_count_mismatch, "stream-count-mismatch", codes_table::W,
     "avih dwStreams differs from the number of strl lists"},
    {FindingCode::unknown_stream, "unknown-stream", codes_table::W,
     "a data chunk names a stream number that has no strl"},
    {FindingCode::pad_missing, "pad-missing", codes_table::W,
     "an odd-length chunk is not followed by its pad byte"},
    {FindingCode::header_short, "header-short", codes_table::W,
     "an avih, strh, vprp, dmlh or OpenDML index header is shorter than its fields, or a vprp holds fewer field descriptions than it promises"},
    {FindingCode::format_short, "format-short", codes_table::W,
     "a strf is shorter than its type needs (BITMAPINFOHEADER 40, WAVEFORMATEX 16, "
     "EXTENSIBLE 40, DVINFO 32)"},
    {FindingCode::palette_short, "palette-short", codes_table::W,
     "a bitmap that uses a colour table holds fewer colours than it promises"},
    {FindingCode::palette_change_short, "palette-change-short", codes_table::W,
     "a palette change holds fewer colours than it promises"},
    {FindingCode::buffer_too_small, "buffer-too-small", codes_table::I,
     "a stream's dwSuggestedBufferSize is smaller than its largest chunk"},
}};

// Each row stands at its code's place, so a code finds its row by index.
consteval bool rows_in_code_order() {
    // Compares each row's code with its index. With rows 3 and 4 swapped, the test fails at i = 3,
    // where code 4 stands.
    for (std::size_t i = 0; i < finding_codes.size(); ++i)
        if (static_cast<std::size_t>(finding_codes[i].code) != i) return false;
    return true;
}
// Stops the build when a row is out of place, which would otherwise show only as findings printed
// with another code's name and severity.
static_assert(rows_in_code_order());


// A plain array access without a range test, so the value must be one of the enumerators; a number
// cast from elsewhere has to be checked first.
inline const FindingCodeRow& row_of(FindingCode code) {
    return finding_codes[static_cast<std::size_t>(code)];
}
inline std::string_view name_of(FindingCode code) { return row_of(code).name; }
// A Finding carries no severity of its own; it is looked up here from its code, so the two cannot
// disagree.
inline Severity severity_of(FindingCode code) { return row_of(code).severity; }
std::string_view name_of(Severity severity);

}  // namespace vornelix
