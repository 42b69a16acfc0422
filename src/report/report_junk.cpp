// Filler: noted and stepped over unread.
#include "report/reporters.hpp"

namespace vornelix {

WalkNext report_junk(ReportSession& s) {
    s.check_break();
    s.out.put_line("Stepping over JUNK !");
    return seek_next_chunk(s);
}

}  // namespace vornelix
