// The index: every 16-byte entry, field by field. No seek afterwards: the walk
// reads on from the byte after the last entry read. An entry the file does not
// hold whole is not printed, and the walk ends there: a length that promises
// millions of entries past the end gives no more lines than the file holds.
#include "core/run_time_error.hpp"
#include "report/report_fields.hpp"
#include "report/reporters.hpp"

namespace vornelix {
namespace {

constexpr auto& r = avi_records::old_index_entry;
constexpr FieldLine index_entry[] = {
    {at(r, "dwChunkId"), "Stream ID -------------- ", FieldForm::code},
    {at(r, "dwFlags"), "Stream data  ----------- ", FieldForm::long_value},
    {at(r, "dwOffset"), "Stream offset ---------- ", FieldForm::long_value},
    {at(r, "dwSize"), "Stream length ---------- ", FieldForm::long_value},
};
static_assert(lines_on_fields(index_entry, r));

// An entry's steps, located at these sites whichever way its lines go.
constexpr CallSite entry_site = CallSite::current();
constexpr CallSite blank_line_site = CallSite::current();

}  // namespace

WalkNext report_index(ReportSession& s, const Chunk& chunk) {
    const std::int32_t entries = chunk.header.length.value() >> 4;  // floor: -1 to -16 give -1
    auto held = s.hold_lines();  // the cursor's place, from entry to entry
    for (std::int32_t entry = 1; entry <= entries; entry = checked_add(entry, 1)) {
        if (!report_whole_fields<index_entry>(s, held, entry_site)) break;
        s.end_line(held, blank_line_site);
    }
    return WalkNext::read_on;
}

}  // namespace vornelix
