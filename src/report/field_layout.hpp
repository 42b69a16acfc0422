// Chunk bodies declared once, as the file lays them out: each row is one field
// with its offset, its label and the form of its report line. The same table
// drives the reading and the printing (report_fields.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "avi/fourcc.hpp"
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

}  // namespace vornelix
