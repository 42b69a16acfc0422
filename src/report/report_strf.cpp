// A stream format, always read as a bitmap info header whatever the stream,
// then its colour table stepped over.
#include "report/report_fields.hpp"
#include "report/reporters.hpp"

namespace vornelix {

namespace {

constexpr FieldLine bitmap_info_header[] = {
    {0, "Header size ------------ ", FieldForm::long_value},
    {4, "Image width ------------ ", FieldForm::long_value},
    {8, "Image hight ------------ ", FieldForm::long_value},
    {12, "Planes ----------------- ", FieldForm::integer_value},
    {14, "Bits Per Pixel --------- ", FieldForm::integer_value},
    {16, "Compression type ------- ", FieldForm::long_value},
    {20, "Image size in bytes ---- ", FieldForm::long_value},
    {24, "X pels per meter ------- ", FieldForm::long_value},
    {28, "Y pels per meter ------- ", FieldForm::long_value},
    {32, "Colours used ----------- ", FieldForm::long_value},
    {36, "Colours important ------ ", FieldForm::long_value},
};
static_assert(is_laid_out(bitmap_info_header, 40));

constexpr std::size_t colours_used = row_of(bitmap_info_header, "Colours used ----------- ");
static_assert(colours_used < std::size(bitmap_info_header));

}  // namespace

WalkNext report_strf(ReportSession& s, const Chunk&) {
    const std::int32_t colour_count = report_fields<bitmap_info_header>(s)[colours_used];
    // Only a count from 1 to 256 is a colour table to step over.
    if (colour_count > 0 && colour_count < 257) skip_entries(s, colour_count);
    return WalkNext::next_chunk;
}

}  // namespace vornelix
