// The report's texts: byte strings with an explicit length, NUL and every
// other byte allowed. Labels are literals; ids are raw bytes from the file.
// The file's own fields (a LONG, an INTEGER, a FourCC) are the format's
// (avi/little_endian.hpp, avi/fourcc.hpp).
#pragma once

#include <string_view>

namespace vornelix {

using Text = std::string_view;

// a to z as A to Z; every other byte, 128 and above included, as it is.
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The code (0 to 255) of the first byte of a text that has one.
constexpr int char_code(Text text) { return static_cast<unsigned char>(text.front()); }

}  // namespace vornelix
