// An INTEGER put as the report puts one: widened with its sign to a LONG.
#pragma once

#include <cstdint>

#include "core/call_site.hpp"
#include "output/report_output.hpp"

namespace vornelix {

inline void put_integer(ReportOutput& out, std::int16_t value,
                        CallSite where = CallSite::current()) {
    out.put(value, where);
}

}  // namespace vornelix
