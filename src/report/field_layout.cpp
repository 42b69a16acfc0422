/*
 * Reads a record field by field, in the order of its table, and prints a line for each. A row's
 * form settles how many bytes are read and how they are shown, and flag notes follow their flags
 * line. The numbers go back to the caller by row index. A separate loop consumes 4-byte entries
 * and prints nothing.
 */
#include "report/field_layout.hpp"

#include "core/number_form.hpp"
#include "core/run_time_error.hpp"

namespace vornelix {

namespace {

void report_flag_notes(ReportSession& s, std::int32_t flags, std::span<const FlagNote> notes) {
    for (const FlagNote& note : notes)
        if ((flags & note.mask) > 0) s.put_line(note.note);
}

}  // namespace

// Row offsets are not consulted here: the reads simply follow one another, so the table must have
// no gaps. A layout may have at most 16 rows, the size of FieldValues.
FieldValues report_fields(ReportSession& s, std::span<const FieldLine> layout, CallSite where) {
    FieldValues values{};
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const FieldLine& row = layout[i];
        switch (row.form) {
        case FieldForm::value: {
            Long field;
            s.read_for_line(&field, sizeof field, where);
            values[i] = field.value();
            s.put_labelled_number(row.label, values[i], CallSite::current(),
                                  CallSite::current());
            break;
        }
        case FieldForm::small_value: {
            Integer field;
            s.read_for_line(&field, sizeof field, where);
            values[i] = field.value();
            s.put_labelled_number(row.label, field.value(), CallSite::current(),
                                  CallSite::current());
            break;
        }
        case FieldForm::byte_value: {
            ByteField<1> field;
            s.read_for_line(&field, sizeof field, where);
            values[i] = char_code(field_text(field));
            s.put_labelled_number(row.label, values[i], CallSite::current(),
                                  CallSite::current());
            break;
        }
        // A code yields no number, so its slot keeps the 0 that `values` began with.
        case FieldForm::code: {
            FourCC field;
            s.read_for_line(&field, sizeof field, where);
            s.put_text(row.label);
            s.put_line(field_text(field));
            break;
        }
        case FieldForm::flags: {
            Long field;
            s.read_for_line(&field, sizeof field, where);
            values[i] = field.value();
            s.put_text(row.label);
            s.put_line(hex_text(values[i]).text());
            report_flag_notes(s, values[i], row.notes);
            break;
        }
        }
    }
    return values;
}

void skip_entries(ReportSession& s, std::int32_t count, CallSite where) {
    ByteField<4> discarded;
    // With a count of 2147483647 the test cannot turn false, so the last step rests on
    // checked_add, given `where` as its site.
    for (std::int32_t entry = 1; entry <= count; entry = checked_add(entry, 1, where))
        s.read_bytes(&discarded, sizeof discarded, where);
}

}  // namespace vornelix
