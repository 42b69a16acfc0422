// The report's lines of a chunk body: each row is one line, with the place
// of the format's record (avi/records.hpp) it begins at, its label and the
// form of its line. The same table drives the reading and the printing
// (report_fields.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "avi/flags.hpp"
#include "avi/fourcc.hpp"
#include "avi/records.hpp"
#include "output/label.hpp"

namespace vornelix {

enum class FieldForm : std::uint8_t {
    long_value,     // a LONG, decimal
    integer_value,  // an INTEGER, decimal
    byte_value,     // one byte, its character code in decimal
    code,           // a FourCC, its four bytes as they are
    flags,          // a LONG, "H" and hexadecimal; then the row's flag notes
};

constexpr int width_of(FieldForm form) {
    switch (form) {
    case FieldForm::integer_value:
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
    int offset;  // from the start of the body: at(record, field)
    Label label;
    FieldForm form;
    std::span<const FlagNote> notes = {};
};

// Where a line begins in the record: at the field of this name, or at the
// element `element` of an array field (a RECT's SHORTs, reserved DWORDs).
template <std::size_t N>
consteval int at(const RecordLayout<N>& record, Text field, std::size_t element = 0) {
    const RecordField& f = record.field(field);
    if (element >= elements_of(f.kind)) throw "no such element";
    return static_cast<int>(f.offset + element * element_width(f.kind));
}

// The rows follow one another with no gap or overlap and fill `size` bytes.
constexpr bool is_laid_out(std::span<const FieldLine> layout, int size) {
    int next = 0;
    for (const FieldLine& row : layout) {
        if (row.offset != next) return false;
        next += width_of(row.form);
    }
    return next == size;
}

// The rows read the whole record, and every line begins and ends where a
// field of it (or an element of one) begins or the record ends: no line
// prints part of a field.
template <std::size_t N>
constexpr bool lines_on_fields(std::span<const FieldLine> layout, const RecordLayout<N>& record) {
    if (!is_laid_out(layout, static_cast<int>(record.size))) return false;
    for (const FieldLine& row : layout) {
        const auto start = static_cast<std::size_t>(row.offset);
        if (!record.is_boundary(start) || !record.is_boundary(start + width_of(row.form)))
            return false;
    }
    return true;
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

}  // namespace vornelix
