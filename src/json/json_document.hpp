// The JSON engine: one file's whole document on any output buffer,
// in-process. A file that cannot be opened or read still gets its document,
// with an "error" member; a failing output unwinds as the output's own
// failure (DeviceFailure, ReaderGone).
#pragma once

#include <string>

#include "output/output_buffer.hpp"

namespace vornelix {

inline constexpr Text json_format_version = "vornelix-json/1";

struct DocumentEnd {
    bool read_whole;   // false: the file could not be opened or read, or was refused
    int error_number;  // the run-time error's, when not read whole
    bool input_is_output = false;  // refused: no document at all
};

// Writes the document of the file at `path` (opened exactly as typed) as one
// line, ended by a line feed. A file that is the one `output_fd` writes into
// (-1: none known) is refused before it is read: nothing is written.
DocumentEnd write_json_document(const std::string& path, OutputBuffer& out, int output_fd = -1);

}  // namespace vornelix
