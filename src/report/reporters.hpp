// One reporter per kind of chunk. Each is entered with the file positioned at
// the chunk body and returns to the walk.
#pragma once

#include "report/report_session.hpp"
#include "runtime/call_site.hpp"

namespace vornelix {

WalkNext report_list(ReportSession& s);
WalkNext report_avih(ReportSession& s);
WalkNext report_strh(ReportSession& s);
WalkNext report_strf(ReportSession& s);
WalkNext report_frame_data(ReportSession& s);
WalkNext report_palette_change(ReportSession& s);
WalkNext report_index(ReportSession& s);
WalkNext report_junk(ReportSession& s);
WalkNext report_other(ReportSession& s);

// The seek that ends most reporters. A seek that lands at or before the
// chunk's own header would walk the same bytes again for ever: the walk stops
// there instead.
WalkNext seek_next_chunk(ReportSession& s, CallSite where = CallSite::current());

}  // namespace vornelix
