// A four-character code (a chunk id, a list or form type, a stream type or
// handler) and the one way two codes are compared: as one 32-bit word.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/file_fields.hpp"

namespace vornelix {

// A fixed field of the file, as the file lays it out: n raw bytes.
template <std::size_t N>
struct ByteField {
    unsigned char bytes[N];
};

using FourCC = ByteField<4>;

// The text of a fixed field: all of its bytes, none trimmed or added.
template <std::size_t N>
constexpr Text field_text(const ByteField<N>& field) {
    return Text(reinterpret_cast<const char*>(field.bytes), N);
}

// The four bytes of a code as one 32-bit value, so that two codes compare in
// one step; the same value for a literal at compile time as for the file's
// bytes ("LIST" and the four bytes L, I, S, T give one word).
constexpr std::uint32_t code_word(const char* code) {
    // At run time one load, on the little-endian machines the word is made for:
    // every frame's id in a run is compared so.
    if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
        std::uint32_t word;
        std::memcpy(&word, code, sizeof word);
        return word;
    }
    return std::uint32_t{static_cast<unsigned char>(code[0])} |
           std::uint32_t{static_cast<unsigned char>(code[1])} << 8 |
           std::uint32_t{static_cast<unsigned char>(code[2])} << 16 |
           std::uint32_t{static_cast<unsigned char>(code[3])} << 24;
}
constexpr std::uint32_t code_word(Text code) { return code_word(code.data()); }
constexpr std::uint32_t code_word(const FourCC& code) { return code_word(field_text(code)); }

}  // namespace vornelix
