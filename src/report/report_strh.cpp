// A stream header. Its flags get the flags line only, with no notes.
#include "report/report_fields.hpp"
#include "report/reporters.hpp"

namespace vornelix {

namespace {

constexpr FieldLine stream_header[] = {
    {0, "Type ------------------- ", FieldForm::code},
    {4, "Handler ---------------- ", FieldForm::code},
    {8, "Flags ------------------ H", FieldForm::flags},
    {12, "Reserved --------------- ", FieldForm::long_value},  // priority and language
    {16, "Initial frame ---------- ", FieldForm::long_value},
    {20, "Scale ------------------ ", FieldForm::long_value},
    {24, "Rate ------------------- ", FieldForm::long_value},
    {28, "Start ------------------ ", FieldForm::long_value},
    {32, "Length ----------------- ", FieldForm::long_value},
    {36, "Buffer size ------------ ", FieldForm::long_value},
    {40, "Quality ---------------- ", FieldForm::long_value},
    {44, "Sample size ------------ ", FieldForm::long_value},
    {48, "Extra data 1 ----------- ", FieldForm::long_value},  // frame left and top
    {52, "Extra data 2 ----------- ", FieldForm::long_value},  // frame right and bottom
};
static_assert(is_laid_out(stream_header, 56));

}  // namespace

WalkNext report_strh(ReportSession& s, const Chunk&) {
    report_fields<stream_header>(s);
    return WalkNext::next_chunk;
}

}  // namespace vornelix
