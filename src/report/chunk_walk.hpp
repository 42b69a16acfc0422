// The program's one loop: the opening lines, then every chunk in file order,
// each dispatched on its id, then the closing lines.
#pragma once

#include "input/file_name.hpp"
#include "report/report_session.hpp"

namespace vornelix {

// Returns after the closing lines; a run-time error or a break unwinds out of
// it, and so does a file that is the one `output_fd` writes into (-1: none
// known), before anything is read or written.
void chunk_walk(ReportSession& s, const FileName& name, const FileOpener& open, int output_fd);

}  // namespace vornelix
