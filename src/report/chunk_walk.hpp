// The program's one loop: the opening lines, then every chunk in file order,
// each dispatched on its id, then the closing lines.
#pragma once

#include <functional>

#include "report/report_session.hpp"
#include "runtime/file_name.hpp"

namespace vornelix {

// Opens the input file; a wait in the open (a long name, a FIFO) ends on a
// break request through the watch it is given.
using FileOpener = std::function<BinaryFile(const FileName&, CallSite, BreakWatch&)>;

// Never returns: ends through end_program, a run-time error or a break.
[[noreturn]] void chunk_walk(ReportSession& s, const FileName& name, const FileOpener& open);

}  // namespace vornelix
