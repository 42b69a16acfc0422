// The break of a command that writes one unit of lines per file (`--json`'s
// document, `--check`'s lines): every unit finished before the break reaches
// the output whole, and only the one being made is left incomplete.
#pragma once

#include "core/break_notice.hpp"
#include "output/output_buffer.hpp"

namespace vornelix {

// Installs the handlers of SIGINT and SIGTERM (each unless ignored at start).
// A break while a unit is being made ends the process at once with status
// 130: what of that unit was put stays unwritten or half written. A break
// while write_finished_units() writes is held until it is done. The notice is
// for the output's waits: after a break they last only while the reader
// takes bytes. Once per process.
const BreakNotice& end_on_break_keeping_finished_units();

// Every byte put into `buffer` so far belongs to finished units: they reach
// its sink. False when a break came while they were written (or the reader
// took nothing once it had come): the caller then ends with status 130. Throws
// the output's failure (DeviceFailure, ReaderGone) as a flush does.
bool write_finished_units(OutputBuffer& buffer);

}  // namespace vornelix
