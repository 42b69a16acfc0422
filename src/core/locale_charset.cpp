#include "core/locale_charset.hpp"

#include <clocale>
#include <langinfo.h>
#include <string>

namespace vornelix {

bool locale_is_utf8() {
    // Looked at once, at the start: setlocale is no call to make once the
    // findings walk formats its texts in a thread beside the view, and the
    // variables that name the locale do not change during a run.
    static const bool utf8 = [] {
        if (!std::setlocale(LC_CTYPE, "")) return false;
        const std::string codeset = ::nl_langinfo(CODESET);
        std::setlocale(LC_CTYPE, "C");
        return codeset == "UTF-8";
    }();
    return utf8;
}

}  // namespace vornelix
