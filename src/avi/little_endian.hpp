// Numbers as an AVI file stores them: little-endian, of 1, 2, 4 or 8 bytes,
// and the report's two numeric fields, the LONG and the INTEGER, as the file
// lays them out.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornelix {

// The n-byte little-endian number at `at`, unsigned (n at most 8).
constexpr std::uint64_t little_endian(const unsigned char* at, std::size_t n) {
    std::uint64_t value = 0;
    for (std::size_t i = n; i > 0; --i) value = value << 8 | at[i - 1];
    return value;
}
inline std::uint64_t little_endian(const char* at, std::size_t n) {
    return little_endian(reinterpret_cast<const unsigned char*>(at), n);
}

// A little-endian signed 32-bit value as stored in the file.
struct Long {
    unsigned char bytes[4];
    constexpr std::int32_t value() const {
        return static_cast<std::int32_t>(std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                         std::uint32_t{bytes[2]} << 16 |
                                         std::uint32_t{bytes[3]} << 24);
    }
    // The same four bytes as the format's unsigned DWORD.
    constexpr std::uint32_t dword() const { return static_cast<std::uint32_t>(value()); }
};

// A little-endian signed 16-bit value as stored in the file.
struct Integer {
    unsigned char bytes[2];
    constexpr std::int16_t value() const {
        return static_cast<std::int16_t>(std::uint16_t{bytes[0]} | std::uint16_t{bytes[1]} << 8);
    }
};

}  // namespace vornelix
