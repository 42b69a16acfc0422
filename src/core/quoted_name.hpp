// A file name as a diagnostic line shows it: unchanged when it is plain, else
// in shell quoting, so that no byte of a name can act on the terminal, break
// the line or forge another one.
#pragma once

#include <string>
#include <string_view>

namespace vornelix {

// Plain names (letters, digits and `%+,-./:=@_^`, and, when `utf8` says the
// locale reads UTF-8, valid UTF-8 beyond ASCII) come back as they are. Any
// other name comes back between single quotes; a quote inside is `'\''`, and
// a control byte, DEL, a C1 control, a byte that is not part of valid UTF-8,
// and without `utf8` every byte of 80h and above, is written as `$'\n'` or
// `$'\342'` outside the quotes. The result holds no byte below 20h and no
// DEL, and without `utf8` none of 80h and above (where an 8-bit terminal
// reads 9Bh as CSI).
std::string quoted_name(std::string_view name, bool utf8);

}  // namespace vornelix
