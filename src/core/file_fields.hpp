// The file's fixed fields and the report's texts: a LONG, an INTEGER, a FourCC
// as the file lays them out, and byte strings with an explicit length, NUL and
// every other byte allowed. Labels are literals; ids are raw bytes from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vornelix {

using Text = std::string_view;

// A fixed field of the file, as the file lays it out: n raw bytes.
template <std::size_t N>
struct ByteField {
    unsigned char bytes[N];
};

// A four-character code: a chunk id, a list or form type, a stream type.
using FourCC = ByteField<4>;

// A little-endian signed 32-bit value as stored in the file.
struct Long {
    unsigned char bytes[4];
    constexpr std::int32_t value() const {
        return static_cast<std::int32_t>(std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                         std::uint32_t{bytes[2]} << 16 |
                                         std::uint32_t{bytes[3]} << 24);
    }
};

// A little-endian signed 16-bit value as stored in the file.
struct Integer {
    unsigned char bytes[2];
    constexpr std::int16_t value() const {
        return static_cast<std::int16_t>(std::uint16_t{bytes[0]} | std::uint16_t{bytes[1]} << 8);
    }
};

// The text of a fixed field: all of its bytes, none trimmed or added.
template <std::size_t N>
constexpr Text field_text(const ByteField<N>& field) {
    return Text(reinterpret_cast<const char*>(field.bytes), N);
}

// The four bytes of a code as one 32-bit value, so that two codes compare in
// one step; the same value for a literal at compile time as for the file's bytes.
constexpr std::uint32_t code_word(Text code) {
    return std::uint32_t{static_cast<unsigned char>(code[0])} |
           std::uint32_t{static_cast<unsigned char>(code[1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(code[2])} << 16 |
           std::uint32_t{static_cast<unsigned char>(code[3])} << 24;
}
constexpr std::uint32_t code_word(const FourCC& code) { return code_word(field_text(code)); }

// a to z as A to Z; every other byte, 128 and above included, as it is.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The code (0 to 255) of the first byte of a text that has one.
constexpr int char_code(Text text) { return static_cast<unsigned char>(text.front()); }

}  // namespace vornelix
