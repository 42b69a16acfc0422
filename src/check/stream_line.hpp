// A stream summed up in one line of `vornelix --check`: its type, its codec
// by FourCC or format tag with the usual name, its size or sound format,
// its rate, its length and duration as the header declares them, and what
// was counted beside them where it differs.
#pragma once

#include <cstdint>
#include <string>

#include "avi/stream_summary.hpp"

namespace vornelix {

// "video MJPG (Motion JPEG) 640x360, 30000/1001 fps (29.970), 3600 frames, 120.120 s"
std::string stream_line(const StreamSummary& stream);

// num/den with three decimals, rounded: "29.970".
std::string decimal_of(std::uint64_t num, std::uint64_t den);

}  // namespace vornelix
