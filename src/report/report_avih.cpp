// The main AVI header: fourteen LONGs, the flags with their notes.
#include "report/report_fields.hpp"
#include "report/reporters.hpp"

namespace vornelix {

namespace {

constexpr FlagNote main_header_flag_notes[] = {
    {avi_flags::has_index, "  AVI has index"},
    {avi_flags::must_use_index, "  Use AVI index"},
    {avi_flags::is_interleaved, "  Interleaved"},
    {avi_flags::was_capture_file, "  AVI is capture file"},
    {avi_flags::copyrighted, "  AVI is Copyrighted"},
};
constexpr auto& r = avi_records::main_header;
// Rows stand in record order, since each offset must equal the widths of the rows before it:
// dwFlags, the fourth, begins at 3 * 4 = 12, and the last dwReserved element at 52, which ends the
// record at 56.
constexpr FieldLine main_avi_header[] = {
    {at(r, "dwMicroSecPerFrame"), "Time delay between frames", FieldForm::long_value},
    {at(r, "dwMaxBytesPerSec"), "AVI data rate ---------- ", FieldForm::long_value},
    {at(r, "dwPaddingGranularity"), "Reserved --------------- ", FieldForm::long_value},
    {at(r, "dwFlags"), "Flags ------------------ H", FieldForm::flags, main_header_flag_notes},
    {at(r, "dwTotalFrames"), "Number of frames ------- ", FieldForm::long_value},
    {at(r, "dwInitialFrames"), "Initial frames --------- ", FieldForm::long_value},
    {at(r, "dwStreams"), "Data streams ----------- ", FieldForm::long_value},
    {at(r, "dwSuggestedBufferSize"), "Playback buffer size --- ", FieldForm::long_value},
    {at(r, "dwWidth"), "Video width (Pixels) --- ", FieldForm::long_value},
    {at(r, "dwHeight"), "Video hight (Pixels) --- ", FieldForm::long_value},
    {at(r, "dwReserved", 0), "Time scale unit -------- ", FieldForm::long_value},
    {at(r, "dwReserved", 1), "Playback data rate ----- ", FieldForm::long_value},
    {at(r, "dwReserved", 2), "Starting time ---------- ", FieldForm::long_value},
    {at(r, "dwReserved", 3), "AVI data CHUNK size ---- ", FieldForm::long_value},
};
// Moving, dropping or resizing a row stops the build here: dwFlags as an integer_value would cover
// 2 bytes, so the next row would be due at 14 while its field begins at 16.
static_assert(lines_on_fields(main_avi_header, r));

}  // namespace

WalkNext report_avih(ReportSession& s, const Chunk&) {
    report_fields<main_avi_header>(s);
    // The walk then seeks to the position worked out from the chunk's own length, so a body longer
    // than these rows is still stepped over whole.
    return WalkNext::next_chunk;
}

}  // namespace vornelix
