// A stream header. Its flags get the flags line only, with no notes.
#include "report/field_layout.hpp"
#include "report/reporters.hpp"

namespace vornelix {

namespace {

constexpr FieldLine stream_header[] = {
    {0, "Type ------------------- ", FieldForm::code},
    {4, "Handler ---------------- ", FieldForm::code},
    {8, "Flags ------------------ H", FieldForm::flags},
    {12, "Reserved --------------- ", FieldForm::value},  // priority and language
    {16, "Initial frame ---------- ", FieldForm::value},
    {20, "Scale ------------------ ", FieldForm::value},
    {24, "Rate ------------------- ", FieldForm::value},
    {28, "Start ------------------ ", FieldForm::value},
    {32, "Length ----------------- ", FieldForm::value},
    {36, "Buffer size ------------ ", FieldForm::value},
    {40, "Quality ---------------- ", FieldForm::value},
    {44, "Sample size ------------ ", FieldForm::value},
    {48, "Extra data 1 ----------- ", FieldForm::value},  // frame left and top
    {52, "Extra data 2 ----------- ", FieldForm::value},  // frame right and bottom
};
static_assert(is_laid_out(stream_header, 56));

}  // namespace

WalkNext report_strh(ReportSession& s, const Chunk&) {
    report_fields<stream_header>(s);
    return WalkNext::next_chunk;
}

}  // namespace vornelix
