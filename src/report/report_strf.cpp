// A stream format, always read as a bitmap info header whatever the stream,
// then its colour table stepped over.
#include "report/report_fields.hpp"
#include "report/reporters.hpp"

namespace vornelix {
namespace {

constexpr auto& r = avi_records::bitmap_info_header;
constexpr FieldLine bitmap_info_header[] = {
    {at(r, "biSize"), "Header size ------------ ", FieldForm::long_value},
    {at(r, "biWidth"), "Image width ------------ ", FieldForm::long_value},
    {at(r, "biHeight"), "Image hight ------------ ", FieldForm::long_value},
    {at(r, "biPlanes"), "Planes ----------------- ", FieldForm::integer_value},
    {at(r, "biBitCount"), "Bits Per Pixel --------- ", FieldForm::integer_value},
    {at(r, "biCompression"), "Compression type ------- ", FieldForm::long_value},
    {at(r, "biSizeImage"), "Image size in bytes ---- ", FieldForm::long_value},
    {at(r, "biXPelsPerMeter"), "X pels per meter ------- ", FieldForm::long_value},
    {at(r, "biYPelsPerMeter"), "Y pels per meter ------- ", FieldForm::long_value},
    {at(r, "biClrUsed"), "Colours used ----------- ", FieldForm::long_value},
    {at(r, "biClrImportant"), "Colours important ------ ", FieldForm::long_value},
};
static_assert(lines_on_fields(bitmap_info_header, r));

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
