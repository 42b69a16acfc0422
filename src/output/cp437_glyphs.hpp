// The screen's character set: the PC code page 437 glyph of every byte, in
// UTF-8, as the console shows it.
#pragma once

#include "core/file_fields.hpp"

namespace vornelix {

// The glyph of a byte; NUL is an empty cell (a blank).
Text cp437_glyph(unsigned char byte);

}  // namespace vornelix
