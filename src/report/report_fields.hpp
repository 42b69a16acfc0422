// The record writer: a chunk body laid out by its table (field_layout.hpp)
// read and reported row by row, one line each.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "avi/fourcc.hpp"
#include "avi/little_endian.hpp"
#include "core/call_site.hpp"
#include "core/number_form.hpp"
#include "report/field_layout.hpp"
#include "report/report_session.hpp"

namespace vornelix {

// A flags line's notes, each on a line of its own when its bit is set.
void report_flag_notes(ReportSession& s, std::int32_t flags, std::span<const FlagNote> notes);

// The fields of one body. When the input holds the whole body ready, it is
// read in one piece at the first field's step, where no read of it can wait
// or fail; each later field's line still begins a step of its own. Otherwise
// every field is read at its own step, as the body's read would have gone.
// Which of the two is settled once for the body: `Held` says it for its rows.
template <bool Held>
struct BodyFields {
    // The field of `row`: from the body held, in a step of its own for every
    // row after the first; or read at its own step. The Line gives the
    // output the cursor's place around any read that may use it.
    template <typename Field>
    [[gnu::always_inline]] Field read(const FieldLine& row) {
        Field field;
        if constexpr (Held) {
            if (row.offset != 0) s.begin_line(held, where);
            std::memcpy(&field, body + row.offset, sizeof field);
        } else {
            s.read_for_line(held, &field, sizeof field, where);
        }
        return field;
    }

    ReportSession& s;
    HeldLines& held;  // the Line of every field's line, line
    const unsigned char* body;
    CallSite where;
};

// One row: its field read and its line (and flag notes) printed; gives the
// numeric value read.
template <const auto& layout, std::size_t index, bool Held>
[[gnu::always_inline]] inline std::int32_t report_field(BodyFields<Held>& fields) {
    constexpr const FieldLine& row = layout[index];
    constexpr FieldForm form = row.form;
    auto& line = fields.held.line;
    if constexpr (form == FieldForm::code) {
        const FourCC field = fields.template read<FourCC>(row);
        line.put(row.label);
        line.put(field_text(field));
        line.end_and_hold();
        return 0;
    } else {
        std::int32_t value;
        if constexpr (form == FieldForm::integer_value)
            value = fields.template read<Integer>(row).value();
        else if constexpr (form == FieldForm::byte_value)
            value = char_code(field_text(fields.template read<ByteField<1>>(row)));
        else
            value = fields.template read<Long>(row).value();
        line.put(row.label);
        if constexpr (form == FieldForm::flags)
            line.put(hex_text(value).text());
        else
            line.put(value);
        line.end_and_hold();
        if constexpr (form == FieldForm::flags) {
            line.given_back([&] {
                report_flag_notes(fields.s, value, row.notes);
            });
        }
        return value;
    }
}

// Every row in order, one line each (and the flag notes).
template <const auto& layout, bool Held, std::size_t... row>
[[gnu::always_inline]] inline FieldValues report_rows(BodyFields<Held> fields,
                                                      std::index_sequence<row...>) {
    FieldValues values{};
    ((values[row] = report_field<layout, row, Held>(fields)), ...);
    return values;
}

// Reads and prints every row in order, one line each (and the flag notes),
// through the Line that holds the cursor's place; returns the numeric values
// read, by row. Each row's form is settled when the program is compiled.
template <const auto& layout>
[[gnu::always_inline]] inline FieldValues report_fields(ReportSession& s, HeldLines& held,
                                                        CallSite where) {
    static_assert(std::size(layout) <= max_fields);
    unsigned char body[size_of_layout(layout)];
    constexpr auto rows = std::make_index_sequence<std::size(layout)>{};
    if (s.read_held_for_line(held, body, sizeof body, where))
        return report_rows<layout, true>({s, held, body, where}, rows);
    return report_rows<layout, false>({s, held, body, where}, rows);
}

// The same for a record that is printed only when the file holds it whole: it
// is read in one piece at the first field's step, and a read that comes up
// short prints nothing and gives false, leaving the file at its end.
template <const auto& layout>
[[gnu::always_inline]] inline bool report_whole_fields(ReportSession& s, HeldLines& held,
                                                       CallSite where) {
    static_assert(std::size(layout) <= max_fields);
    unsigned char body[size_of_layout(layout)];
    if (!s.read_held_for_line(held, body, sizeof body, where)) {
        s.read_for_line(held, body, sizeof body, where);
        if (s.at_end(where)) return false;
    }
    report_rows<layout, true>({s, held, body, where}, std::make_index_sequence<std::size(layout)>{});
    return true;
}

// The same, the cursor's place held for the record's lines alone.
template <const auto& layout>
FieldValues report_fields(ReportSession& s, CallSite where = CallSite::current()) {
    auto held = s.hold_lines();
    return report_fields<layout>(s, held, where);
}

// Reads `count` 4-byte entries and discards them (a count below 1 reads none).
void skip_entries(ReportSession& s, std::int32_t count, CallSite where = CallSite::current());

}  // namespace vornelix
