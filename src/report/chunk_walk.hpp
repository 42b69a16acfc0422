// The program's one loop: the opening lines, then every chunk in file order,
// each dispatched on its id, then the closing lines.
#pragma once

#include <functional>

#include "report/report_session.hpp"
#include "runtime/file_name.hpp"

namespace vornelix {

using FileOpener = std::function<BinaryFile(const FileName&, CallSite)>;

// Never returns: ends through end_program, a run-time error or a break.
[[noreturn]] void chunk_walk(ReportSession& s, const FileName& name, const FileOpener& open);

}  // namespace vornelix
