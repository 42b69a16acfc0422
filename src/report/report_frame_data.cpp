// Uncompressed frames of streams 0 and 1: noted and stepped over unread.
#include "report/reporters.hpp"

namespace vornelix {

WalkNext report_frame_data(ReportSession& s) {
    s.check_break();
    s.out.put_line("Stepping over uncompressed image data");
    return seek_next_chunk(s);
}

}  // namespace vornelix
