// Whether the terminal reads UTF-8. A terminal in an 8-bit mode reads bytes
// 80h to 9Fh as control characters (CSI, OSC, DCS), and many glyphs' UTF-8
// bytes hold them: there no byte of 80h and above may be sent.
#pragma once

namespace vornelix {

// True when the locale's character set is UTF-8 (LC_ALL, LC_CTYPE, LANG) or
// the terminal on `fd` has its IUTF8 flag set.
bool terminal_takes_utf8(int fd);

}  // namespace vornelix
