/*
 * The terminal's IUTF8 flag is asked first; without it, or when tcgetattr fails, the locale
 * decides.
 */
#include "output/terminal_charset.hpp"

#include <termios.h>

#include "core/locale_charset.hpp"

namespace vornelix {

bool terminal_takes_utf8(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) == 0 && (settings.c_iflag & IUTF8)) return true;
    return locale_is_utf8();
}

}  // namespace vornelix
