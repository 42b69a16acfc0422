// One reporter per kind of chunk. Each is entered with the file positioned at
// the chunk body and says where the walk goes on; the walk does the seek.
#pragma once

#include "report/report_session.hpp"

namespace vornelix {

WalkNext report_list(ReportSession& s, const Chunk& chunk);
WalkNext report_avih(ReportSession& s, const Chunk& chunk);
WalkNext report_strh(ReportSession& s, const Chunk& chunk);
WalkNext report_strf(ReportSession& s, const Chunk& chunk);
WalkNext report_palette_change(ReportSession& s, const Chunk& chunk);
WalkNext report_index(ReportSession& s, const Chunk& chunk);
WalkNext report_other(ReportSession& s, const Chunk& chunk);

}  // namespace vornelix
