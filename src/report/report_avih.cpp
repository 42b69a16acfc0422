// The main AVI header: fourteen LONGs, the flags with their notes.
#include "report/report_fields.hpp"
#include "report/reporters.hpp"

namespace vornelix {

namespace {

// Tested one by one in this order, so several notes can follow one flags line: flags of 0x110 hold
// 0x10 and 0x100 and print the index note, then the interleaved one.
constexpr FlagNote main_header_flag_notes[] = {
    {0x10, "  AVI has index"},
    {0x20, "  Use AVI index"},
    {0x100, "  Interleaved"},
    {0x10000, "  AVI is capture file"},
    {0x20000, "  AVI is Copyrighted"},
};

constexpr FieldLine main_avi_header[] = {
    {0, "Time delay between frames", FieldForm::long_value},  // microseconds per frame
    {4, "AVI data rate ---------- ", FieldForm::long_value},   // maximum bytes per second
    {8, "Reserved --------------- ", FieldForm::long_value},   // padding granularity
    {12, "Flags ------------------ H", FieldForm::flags, main_header_flag_notes},
    {16, "Number of frames ------- ", FieldForm::long_value},
    {20, "Initial frames --------- ", FieldForm::long_value},
    {24, "Data streams ----------- ", FieldForm::long_value},
    {28, "Playback buffer size --- ", FieldForm::long_value},
    {32, "Video width (Pixels) --- ", FieldForm::long_value},
    {36, "Video hight (Pixels) --- ", FieldForm::long_value},
    {40, "Time scale unit -------- ", FieldForm::long_value},  // the four reserved words
    {44, "Playback data rate ----- ", FieldForm::long_value},
    {48, "Starting time ---------- ", FieldForm::long_value},
    {52, "AVI data CHUNK size ---- ", FieldForm::long_value},
};
// Fourteen rows of 4 bytes: the last starts at 52 and ends at 56. A row added, dropped or moved
// without its offsets and this size stops the build.
static_assert(is_laid_out(main_avi_header, 56));

}  // namespace

// The 56 bytes are read whatever length the chunk header gives. Returning next_chunk makes the
// walk seek to the position worked out from that length, so a longer body is still passed whole.
WalkNext report_avih(ReportSession& s, const Chunk&) {
    report_fields<main_avi_header>(s);
    return WalkNext::next_chunk;
}

}  // namespace vornelix
