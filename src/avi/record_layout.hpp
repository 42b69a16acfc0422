// A fixed record of the format as a table of named fields: each field's kind
// gives its width, and its offset is the sum of the widths before it, so no
// offset is written by hand. Both views read their records by these tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/file_fields.hpp"

namespace vornelix {

enum class FieldKind : std::uint8_t {
    u8,      // BYTE
    u16,     // WORD
    i16,     // SHORT
    u32,     // DWORD
    i32,     // LONG
    u64,     // QWORD
    fourcc,  // FOURCC: four bytes as they are
    guid,    // GUID: 16 bytes
    rect16,  // RECT of four SHORTs: left, top, right, bottom
    u32x2,   // two DWORDs
    u32x4,   // four DWORDs
};

// The bytes of one element: the field's own, or one of its array's.
constexpr std::size_t element_width(FieldKind kind) {
    switch (kind) {
    case FieldKind::u8:
        return 1;
    case FieldKind::u16:
    case FieldKind::i16:
    case FieldKind::rect16:
        return 2;
    case FieldKind::u64:
        return 8;
    case FieldKind::guid:
        return 16;
    default:
        return 4;
    }
}
constexpr std::size_t elements_of(FieldKind kind) {
    switch (kind) {
    case FieldKind::rect16:
    case FieldKind::u32x4:
        return 4;
    case FieldKind::u32x2:
        return 2;
    default:
        return 1;
    }
}
constexpr std::size_t width_of(FieldKind kind) { return element_width(kind) * elements_of(kind); }

// A field as a record's declaration names it.
struct FieldDecl {
    Text name;
    FieldKind kind;
};

// A field with its place in the record.
struct RecordField {
    Text name;
    FieldKind kind;
    std::size_t offset;
    constexpr std::size_t width() const { return width_of(kind); }
    constexpr std::size_t end() const { return offset + width(); }
};

template <std::size_t N>
struct RecordLayout {
    std::array<RecordField, N> fields;
    std::size_t size;  // the bytes of all fields

    consteval explicit RecordLayout(const FieldDecl (&decls)[N]) : fields{}, size(0) {
        for (std::size_t i = 0; i < N; ++i) {
            fields[i] = {decls[i].name, decls[i].kind, size};
            size += width_of(decls[i].kind);
        }
        for (std::size_t i = 0; i < N; ++i)
            for (std::size_t j = i + 1; j < N; ++j)
                if (fields[i].name == fields[j].name) throw "two fields of one name";
    }

    constexpr std::size_t count() const { return N; }
    constexpr const RecordField* begin() const { return fields.data(); }
    constexpr const RecordField* end() const { return fields.data() + N; }
    constexpr const RecordField& operator[](std::size_t i) const { return fields[i]; }

    // The field of this name; no such field stops the compilation.
    consteval const RecordField& field(Text name) const {
        for (const RecordField& f : fields)
            if (f.name == name) return f;
        throw "no field of this name";
    }
    // The width of the fields before the one of this name: the bytes a
    // reader must hold to have every field up to it.
    consteval std::size_t size_before(Text name) const { return field(name).offset; }

    // Whether `offset` is where a field, or an element of an array field,
    // begins, or the record's end.
    constexpr bool is_boundary(std::size_t offset) const {
        if (offset == size) return true;
        for (const RecordField& f : fields)
            if (offset >= f.offset && offset < f.end() &&
                (offset - f.offset) % element_width(f.kind) == 0)
                return true;
        return false;
    }
};

}  // namespace vornelix
