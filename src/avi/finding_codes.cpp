/*
 * Gives the word printed for a severity; a value outside the enum gives "info".
 */
#include "avi/finding_codes.hpp"

namespace vornelix {

std::string_view name_of(Severity severity) {
    switch (severity) {
    case Severity::error:
        return "error";
    case Severity::warning:
        return "warning";
    case Severity::info:
        return "info";
    }
    return "info";
}

}  // namespace vornelix
