// The lines on standard error and the bytes about an ending: what the report
// and the JSON document say about a run beside their own output. Each name
// is quoted, so that no byte of a name or an id acts on the terminal.
#pragma once

#include <string>
#include <string_view>

#include "avi/fourcc.hpp"
#include "core/file_fields.hpp"
#include "input/file_name.hpp"
#include "avi/file_findings.hpp"

namespace vornelix {

// Bytes about an ending: a failure to write them changes nothing.
void write_quietly(int fd, Text bytes);

// Lines on standard error: a standard error that takes nothing now (a full
// pipe) is passed over rather than waited on.
void tell_on_standard_error(std::string_view lines);

// `vornelix: NAME: TEXT (error N)`: what ended the run of that file. Without
// memory for the line nothing is written; the output and the status still tell.
void tell_error_on_standard_error(std::string_view typed_name, int number);

// The lines after the report's run-time error: the error line, the default
// name marked as such; after a name not found, a hint for what a new user
// types first: several files (the report joins them into one name) and an
// option that is none. `arguments` counts the words the tail was joined from.
std::string report_error_lines(const FileName& name, int arguments, int number);
void tell_report_error_on_standard_error(const FileName& name, int arguments, int number);

// `vornelix: NAME: input file is output file`: a file refused, as cat refuses
// it, because the output is written into it.
void tell_input_is_output(std::string_view typed_name);

// A damaged regular file's report looks like a whole file's and ends with
// status 0: after a redirected report, one warning line for each code of
// error severity the findings hold, with its first 0-based offset and how
// often it was found, and, when they hold more, the hint that --check tells
// all.
std::string findings_lines(std::string_view typed_name, const FileFindings& found);
void tell_findings_on_standard_error(std::string_view typed_name, const FileFindings& found);

}  // namespace vornelix
