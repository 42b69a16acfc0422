// Chunk bodies declared once, as the file lays them out: each row is one field
// with its offset, its label and the form of its report line. The same table
// drives the reading and the printing.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "core/call_site.hpp"
#include "core/number_form.hpp"
#include "core/text.hpp"
#include "report/report_session.hpp"

namespace vornelix {

enum class FieldForm : std::uint8_t {
    value,        // LONG, decimal
    small_value,  // INTEGER, decimal
    byte_value,   // one byte, its character code in decimal
    code,         // FourCC, its four bytes as they are
    flags,        // LONG, "H" and hexadecimal; then the row's flag notes
};

constexpr int width_of(FieldForm form) {
    switch (form) {
    case FieldForm::small_value:
        return 2;
    case FieldForm::byte_value:
        return 1;
    default:
        return 4;
    }
}

// A note line printed after a flags line when its bit is set.
struct FlagNote {
    std::int32_t mask;
    Label note;
};

struct FieldLine {
    int offset;  // from the start of the body
    Label label;
    FieldForm form;
    std::span<const FlagNote> notes = {};
};

// The rows follow one another with no gap or overlap and fill `size` bytes.
constexpr bool is_laid_out(std::span<const FieldLine> layout, int size) {
    int next = 0;
    for (const FieldLine& row : layout) {
        if (row.offset != next) return false;
        next += width_of(row.form);
    }
    return next == size;
}

// The index of the row with this label.
constexpr std::size_t row_of(std::span<const FieldLine> layout, Text label) {
    for (std::size_t i = 0; i < layout.size(); ++i)
        if (layout[i].label.text() == label) return i;
    return layout.size();
}

inline constexpr std::size_t max_fields = 16;
using FieldValues = std::array<std::int32_t, max_fields>;

// The bytes the rows cover.
constexpr int size_of_layout(std::span<const FieldLine> layout) {
    int size = 0;
    for (const FieldLine& row : layout) size += width_of(row.form);
    return size;
}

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
    Field read(const FieldLine& row) {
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
    if constexpr (form == FieldForm::value) {
        const std::int32_t value = fields.read<Long>(row).value();
        s.put_labelled_number(row.label, value, CallSite::current(), CallSite::current());
        return value;
    } else if constexpr (form == FieldForm::small_value) {
        const std::int32_t value = fields.read<Integer>(row).value();
        s.put_labelled_number(row.label, value, CallSite::current(), CallSite::current());
        return value;
    } else if constexpr (form == FieldForm::byte_value) {
        const std::int32_t value = char_code(field_text(fields.read<ByteField<1>>(row)));
        s.put_labelled_number(row.label, value, CallSite::current(), CallSite::current());
        return value;
    } else if constexpr (form == FieldForm::code) {
        const FourCC field = fields.read<FourCC>(row);
        s.put_line_of(LabelItem{row.label}, TextItem{field_text(field)});
        return 0;
    } else {
        const std::int32_t value = fields.read<Long>(row).value();
        s.put_text(row.label);
        s.put_line(hex_text(value).text());
        report_flag_notes(s, value, row.notes);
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
