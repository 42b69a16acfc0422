// A stream header. Its flags get the flags line only, with no notes.
#include "report/report_fields.hpp"
#include "report/reporters.hpp"

namespace vornelix {
namespace {

constexpr auto& r = avi_records::stream_header;
// Rows are read and printed in this order, and each takes four bytes, so the 14 rows read 56. The
// row at offset 0 must stay first: when the body is held, its step has already begun, and only
// rows at other offsets begin their own.
constexpr FieldLine stream_header[] = {
    {at(r, "fccType"), "Type ------------------- ", FieldForm::code},
    {at(r, "fccHandler"), "Handler ---------------- ", FieldForm::code},
    {at(r, "dwFlags"), "Flags ------------------ H", FieldForm::flags},
    {at(r, "wPriority"), "Reserved --------------- ", FieldForm::long_value},  // and wLanguage
    {at(r, "dwInitialFrames"), "Initial frame ---------- ", FieldForm::long_value},
    {at(r, "dwScale"), "Scale ------------------ ", FieldForm::long_value},
    {at(r, "dwRate"), "Rate ------------------- ", FieldForm::long_value},
    {at(r, "dwStart"), "Start ------------------ ", FieldForm::long_value},
    {at(r, "dwLength"), "Length ----------------- ", FieldForm::long_value},
    {at(r, "dwSuggestedBufferSize"), "Buffer size ------------ ", FieldForm::long_value},
    {at(r, "dwQuality"), "Quality ---------------- ", FieldForm::long_value},
    {at(r, "dwSampleSize"), "Sample size ------------ ", FieldForm::long_value},
    {at(r, "rcFrame", 0), "Extra data 1 ----------- ", FieldForm::long_value},  // left, top
    {at(r, "rcFrame", 2), "Extra data 2 ----------- ", FieldForm::long_value},  // right, bottom
};
static_assert(lines_on_fields(stream_header, r));

}  // namespace

// The chunk's length is not looked at: every row is read and printed whatever it says. The values
// returned are dropped, and next_chunk has the walk seek to the byte after the body, wherever
// these reads stopped.
WalkNext report_strh(ReportSession& s, const Chunk&) {
    report_fields<stream_header>(s);
    return WalkNext::next_chunk;
}

}  // namespace vornelix
