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

// A second reader of the regular file open at `fd`, for a walk in a thread
// beside the first one's: an open file description of its own where the
// system gives one (the descriptor's name under /proc/self/fd opened again,
// and checked to be the same file), else a second descriptor on the same
// one. On its own description a thread's reads count their own users of the
// file, rather than one count that both threads pass between their cores at
// every read. Not open when no descriptor can be had; errno then says why.
ByteWindow open_regular_file_again(int fd);

// The report's file: its name rules and the name matched ignoring case, then
// open_input().
BinaryFile open_binary(const FileName& file, const BreakNotice* breaks = nullptr,
                       CallSite where = CallSite::current());

}  // namespace vornelix
