// The record writer: a chunk body laid out by its table (field_layout.hpp)
// read and reported row by row, one line each.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "core/call_site.hpp"
#include "core/file_fields.hpp"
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
class BodyFields {
public:
    template <std::size_t N>
    BodyFields(ReportSession& s, unsigned char (&body)[N], CallSite where)
        : s_(s), body_(body), where_(where), held_(s.read_held_for_line(body, N, where)) {}

    template <typename Field>
    [[gnu::always_inline]] Field read(const FieldLine& row) {
        Field field;
        if (held_) {
            if (row.offset != 0) s_.begin_line(where_);
            std::memcpy(&field, body_ + row.offset, sizeof field);
        } else {
            s_.read_for_line(&field, sizeof field, where_);
        }
        return field;
    }

private:
    ReportSession& s_;
    const unsigned char* body_;
    CallSite where_;
    bool held_;
};

// One row: its field read and its line (and flag notes) printed; gives the
// numeric value read.
template <const auto& layout, std::size_t index>
[[gnu::always_inline]] inline std::int32_t report_field(ReportSession& s, BodyFields& fields) {
    constexpr const FieldLine& row = layout[index];
    constexpr FieldForm form = row.form;
    if constexpr (form == FieldForm::code) {
        const FourCC field = fields.read<FourCC>(row);
        auto line = s.put_after_read(row.label);
        line.put(field_text(field));
        line.end();
        return 0;
    } else {
        std::int32_t value;
        if constexpr (form == FieldForm::integer_value)
            value = fields.read<Integer>(row).value();
        else if constexpr (form == FieldForm::byte_value)
            value = char_code(field_text(fields.read<ByteField<1>>(row)));
        else
            value = fields.read<Long>(row).value();
        auto line = s.put_after_read(row.label);
        if constexpr (form == FieldForm::flags)
            line.put(hex_text(value).text());
        else
            line.put(value);
        line.end();
        if constexpr (form == FieldForm::flags) report_flag_notes(s, value, row.notes);
        return value;
    }
}

// Reads and prints every row in order, one line each (and the flag notes);
// returns the numeric values read, by row. Each row's form is settled when
// the program is compiled.
template <const auto& layout>
FieldValues report_fields(ReportSession& s, CallSite where = CallSite::current()) {
    static_assert(std::size(layout) <= max_fields);
    unsigned char body[size_of_layout(layout)];
    BodyFields fields(s, body, where);
    FieldValues values{};
    [&]<std::size_t... row>(std::index_sequence<row...>) {
        ((values[row] = report_field<layout, row>(s, fields)), ...);
    }(std::make_index_sequence<std::size(layout)>{});
    return values;
}

// Reads `count` 4-byte entries and discards them (a count below 1 reads none).
void skip_entries(ReportSession& s, std::int32_t count, CallSite where = CallSite::current());

}  // namespace vornelix
