// Opening the input file: the program's name rules, the name matched ignoring
// case on a case-sensitive file system, and host failures as run-time errors.
// The file is only ever opened for reading; a missing file is never created.
#pragma once

#include "core/break_notice.hpp"
#include "core/call_site.hpp"
#include "input/binary_file.hpp"
#include "input/file_name.hpp"

namespace vornelix {

// A FIFO is opened as cat opens it: the report waits for a writer. Every wait
// of the open and of the file's reads ends on a break request through `breaks`.
BinaryFile open_binary(const FileName& file, const BreakNotice* breaks = nullptr,
                       CallSite where = CallSite::current());

}  // namespace vornelix
