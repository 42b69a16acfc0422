// A chunk whose id no reporter claims: noted, then stepped over. The all-zero
// header read past the end of the file, or a negative length, ends the walk.
#include "report/reporters.hpp"

namespace vornelix {

WalkNext report_other(ReportSession& s, const Chunk& chunk) {
    auto line = s.put("Unknown CHUNK type");
    line.end();
    // A negative length, or the all-zero header read past the end of the file
    // (or zero filler), ends the walk; any other empty chunk, such as a dropped
    // frame, is stepped over.
    const std::int32_t length = chunk.header.length.value();
    const bool zero_id = field_text(chunk.header.id) == Text("\0\0\0\0", 4);
    return length < 0 || (length == 0 && zero_id) ? WalkNext::last_chunk : WalkNext::next_chunk;
}

}  // namespace vornelix
