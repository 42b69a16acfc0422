#include "core/locale_charset.hpp"

#include <clocale>
#include <langinfo.h>
#include <string>

namespace vornelix {

bool locale_is_utf8() {
    if (!std::setlocale(LC_CTYPE, "")) return false;
    const std::string codeset = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");
    return codeset == "UTF-8";
}

}  // namespace vornelix
