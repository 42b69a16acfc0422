// Chunk bodies declared once, as the file lays them out: each row is one field
// with its offset, its label and the form of its report line. The same table
// drives the reading and the printing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "core/call_site.hpp"
#include "core/number_form.hpp"
#include "core/file_fields.hpp"
#include "output/line_run.hpp"
#include "output/redirected_writer.hpp"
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

// The most bytes a row's line takes, its line end included, and whether the
// line can be written in place: one label and one value, no flag notes.
constexpr std::size_t line_size_of(const FieldLine& row) {
    const std::size_t value = row.form == FieldForm::code ? sizeof(FourCC) : LineRun::number_size;
    return row.label.text().size() + value + LineRun::line_end_size;
}
constexpr bool fits_in_place(std::span<const FieldLine> layout) {
    for (const FieldLine& row : layout)
        if (row.form == FieldForm::flags || !row.label.ordinary()) return false;
    return true;
}
constexpr std::size_t lines_size_of(std::span<const FieldLine> layout) {
    std::size_t size = 0;
    for (const FieldLine& row : layout) size += line_size_of(row);
    return size;
}
constexpr std::size_t widest_line_of(std::span<const FieldLine> layout) {
    std::size_t widest = 0;
    for (const FieldLine& row : layout)
        widest = std::max(widest, line_size_of(row) - LineRun::line_end_size);
    return widest;
}

// One row's line in place, from the body's bytes; an id's bytes have been
// found to pass the byte table as they are.
template <const auto& layout, std::size_t index>
[[gnu::always_inline]] inline void put_field_in_place(LineRun& run, const unsigned char* body) {
    constexpr const FieldLine& row = layout[index];
    constexpr FieldForm form = row.form;
    run.put(row.label);
    if constexpr (form == FieldForm::code) {
        FourCC code;
        std::memcpy(&code, body + row.offset, sizeof code);
        run.put(code);
    } else if constexpr (form == FieldForm::value) {
        Long field;
        std::memcpy(&field, body + row.offset, sizeof field);
        run.put_number(field.value());
    } else if constexpr (form == FieldForm::small_value) {
        Integer field;
        std::memcpy(&field, body + row.offset, sizeof field);
        run.put_number(field.value());
    } else {
        run.put_number(body[row.offset]);
    }
    run.end_line();
}

// Whether every id of the body passes the byte table as it is.
template <const auto& layout>
bool ids_pass_as_they_are(const unsigned char* body) {
    bool pass = true;
    for (const FieldLine& row : layout)
        if (row.form == FieldForm::code)
            pass = pass && redirected_bytes::all_ordinary(Text(
                               reinterpret_cast<const char*>(body + row.offset), sizeof(FourCC)));
    return pass;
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

// Records laid out as `layout` one after another, each followed by an empty
// line, from record `first` to record `last`: as many as can be are written
// in place, each whole or not at all. A record can be when its bytes are held
// ready, its ids pass the byte table as they are and the buffer has room for
// it. Its steps are those of report_fields() at `where` and of put_line("")
// at `blank_where`, each beginning with its look at the requests. Gives the
// number of the first record not written; `last` is below the largest LONG.
template <const auto& layout>
std::int32_t report_records_in_place(ReportSession& s, std::int32_t first, std::int32_t last,
                                     const CallSite& where, const CallSite& blank_where) {
    static_assert(fits_in_place(layout));
    constexpr std::size_t body_size = size_of_layout(layout);
    constexpr std::size_t record_size = lines_size_of(layout) + LineRun::line_end_size;
    LineRun run = s.begin_steps_in_place(record_size, widest_line_of(layout));
    if (!run) return first;
    std::int32_t record = first;
    for (; record <= last && run.room_left() >= record_size; ++record) {
        const unsigned char* body = s.held_ahead(body_size);
        if (!body || !ids_pass_as_they_are<layout>(body)) break;
        [&]<std::size_t... row>(std::index_sequence<row...>) {
            // The body is read at the first line's step.
            ((run = s.run_step(run, where), row == 0 ? s.read_ahead_in_run(body_size) : void(),
              put_field_in_place<layout, row>(run, body)),
             ...);
        }(std::make_index_sequence<std::size(layout)>{});
        run = s.run_step(run, blank_where);
        run.end_line();
    }
    s.end_steps_in_place(run);
    return record;
}

// Reads `count` 4-byte entries and discards them (a count below 1 reads none).
void skip_entries(ReportSession& s, std::int32_t count, CallSite where = CallSite::current());

}  // namespace vornelix
