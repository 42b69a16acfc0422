// A palette change: first entry, entry count and flags; the new entries are
// read and discarded.
#include "report/report_fields.hpp"
#include "report/reporters.hpp"

namespace vornelix {
namespace {

constexpr auto& r = avi_records::palette_change;
constexpr FieldLine palette_change[] = {
    {at(r, "bFirstEntry"), "Change palette entry --- ", FieldForm::byte_value},
    {at(r, "bNumEntries"), "Entries to change ------ ", FieldForm::byte_value},
    {at(r, "wFlags"), "Flags ------------------ ", FieldForm::integer_value},  // in decimal
};
static_assert(lines_on_fields(palette_change, r));

constexpr std::size_t entry_count = row_of(palette_change, "Entries to change ------ ");
static_assert(entry_count < std::size(palette_change));

}  // namespace

WalkNext report_palette_change(ReportSession& s, const Chunk&) {
    const std::int32_t entries = report_fields<palette_change>(s)[entry_count];
    skip_entries(s, entries);
    return WalkNext::next_chunk;
}

}  // namespace vornelix
