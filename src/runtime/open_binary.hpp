// Opening the input file: the program's name rules, the name matched ignoring
// case on a case-sensitive file system, and host failures as run-time errors.
// The file is only ever opened for reading; a missing file is never created.
#pragma once

#include <string>

#include "runtime/binary_file.hpp"
#include "runtime/call_site.hpp"
#include "runtime/file_name.hpp"

namespace vornelix {

BinaryFile open_binary(const FileName& file, CallSite where = CallSite::current());

// The path that names the file on disk: component by component, the exact
// upper-cased spelling if it exists, else the entry equal to it ignoring ASCII
// case (the typed spelling if it is among several, else the first in byte
// order), else the upper-cased spelling as it stands.
std::string resolve_path(const FileName& file);

}  // namespace vornelix
