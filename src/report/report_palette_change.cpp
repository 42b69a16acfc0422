// A palette change: first entry, entry count and flags; the new entries are
// read and discarded.
#include "report/report_fields.hpp"
#include "report/reporters.hpp"

namespace vornelix {

namespace {

constexpr FieldLine palette_change[] = {
    {0, "Change palette entry --- ", FieldForm::byte_value},
    {1, "Entries to change ------ ", FieldForm::byte_value},
    {2, "Flags ------------------ ", FieldForm::integer_value},  // decimal, unlike a header's
};
static_assert(is_laid_out(palette_change, 4));

constexpr std::size_t entry_count = row_of(palette_change, "Entries to change ------ ");
static_assert(entry_count < std::size(palette_change));

}  // namespace

WalkNext report_palette_change(ReportSession& s, const Chunk&) {
    const std::int32_t entries = report_fields<palette_change>(s)[entry_count];
    skip_entries(s, entries);
    return WalkNext::next_chunk;
}

}  // namespace vornelix
