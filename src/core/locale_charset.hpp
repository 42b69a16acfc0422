// Whether the environment's locale reads UTF-8: what a terminal shows of a
// glyph's bytes, and what a diagnostic line may leave unquoted.
#pragma once

namespace vornelix {

// True when the locale's character set (LC_ALL, LC_CTYPE, LANG) is UTF-8, looked
// at on the first call only, which is made before any thread that formats
// texts starts (the findings walk's beside a view); a short report that tells
// nothing on standard error never looks at it. The
// locale is looked at and the program's own ("C") put back: nothing else in
// the program depends on the locale.
bool locale_is_utf8();

}  // namespace vornelix
