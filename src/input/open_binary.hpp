// Opening the input file: the program's name rules, the name matched ignoring
// case on a case-sensitive file system, and host failures as run-time errors.
// The file is only ever opened for reading; a missing file is never created.
#pragma once

#include <string>

#include "core/break_notice.hpp"
#include "core/call_site.hpp"
#include "input/binary_file.hpp"
#include "input/byte_window.hpp"
#include "input/file_name.hpp"

namespace vornelix {

// The one open of an input, for the report and the JSON document alike: the
// path exactly as given, for reading only. A missing file is "File not
// found", a missing directory on the way "Path not found", a directory
// "Path/File access error", other host failures as the host-error table says.
// A FIFO is opened as cat opens it: its first read waits for a writer. A name
// that leads to one of the process's own descriptors that cannot be opened
// again (a socket as standard input) reads that descriptor itself. Every wait
// of the open and of the reads ends on a break request through `breaks`.
ByteWindow open_input(const std::string& path, const BreakNotice* breaks, CallSite where);

// The report's file: its name rules and the name matched ignoring case, then
// open_input().
BinaryFile open_binary(const FileName& file, const BreakNotice* breaks = nullptr,
                       CallSite where = CallSite::current());

}  // namespace vornelix
