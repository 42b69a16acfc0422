/*
 * Prints the notes that belong to a flags value, and reads past runs of 4-byte entries that are
 * not reported.
 */
#include "report/report_fields.hpp"

#include "core/number_form.hpp"
#include "core/run_time_error.hpp"

namespace vornelix {

void report_flag_notes(ReportSession& s, std::int32_t flags, std::span<const FlagNote> notes) {
    for (const FlagNote& note : notes) {
        // A mask of the sign bit alone would give a negative result, and its note would not print.
        if ((flags & note.mask) <= 0) continue;
        auto line = s.put(note.note);
        line.end();
    }
}

void skip_entries(ReportSession& s, std::int32_t count, CallSite where) {
    ByteField<4> discarded;
    for (std::int32_t entry = 1; entry <= count; entry = checked_add(entry, 1, where))
        s.read_bytes(&discarded, sizeof discarded, where);
}

}  // namespace vornelix
