// Finding the input file on a case-sensitive file system: the name is walked
// component by component from the directory it starts in, each component's
// directory held open, so the work grows with the name's length alone.
#pragma once

#include <string>

#include "core/break_notice.hpp"
#include "core/call_site.hpp"
#include "input/file_name.hpp"

namespace vornelix {

// The path that names the file on disk. For each component, in this order:
// the spelling as typed, its upper-cased form, the first entry equal to it
// ignoring ASCII case in byte order; a component that none of them names
// stays upper-cased, as does everything behind a directory that is not
// there. An existing typed path is found without reading any directory.
// Raises 64 for a name longer than the system takes and 67 when no
// descriptor is free to walk with; between components a break request ends
// the run (through `breaks`, when given).
std::string resolve_path(const FileName& file, const BreakNotice* breaks, const CallSite& where);

}  // namespace vornelix
