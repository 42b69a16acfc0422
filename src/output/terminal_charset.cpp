#include "output/terminal_charset.hpp"

#include <clocale>
#include <langinfo.h>
#include <string>
#include <termios.h>

namespace vornelix {

namespace {

// The environment's locale is looked at and the program's own ("C") put
// back: nothing else in the program depends on the locale.
bool locale_is_utf8() {
    if (!std::setlocale(LC_CTYPE, "")) return false;
    const std::string codeset = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    return codeset == "UTF-8";
}

}  // namespace

bool terminal_takes_utf8(int fd) {
    termios settings{};
    if (::tcgetattr(fd, &settings) == 0 && (settings.c_iflag & IUTF8)) return true;
    return locale_is_utf8();
}

}  // namespace vornelix
