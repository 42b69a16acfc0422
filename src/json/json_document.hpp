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
    bool read_whole;   // false: the file could not be opened or read
    int error_number;  // the run-time error's, when not read whole
};

// Writes the document of the file at `path` (opened exactly as typed) as one
// line, ended by a line feed. `name` is the name the document shows.
DocumentEnd write_json_document(const std::string& path, OutputBuffer& out);

}  // namespace vornelix
