// The text of `vornelix --check` for one file, in-process on any output:
// its stream lines, its findings in offset order in the form compilers use,
// and its verdict.
#pragma once

#include <string>

#include "avi/findings_walk.hpp"
#include "output/output_buffer.hpp"

namespace vornelix {

struct CheckEnd {
    bool read_whole;   // false: the file could not be opened or read
    int error_number;  // the run-time error's, when not read whole
    bool sound;        // no error and no warning
};

// Checks the file at `path` (opened exactly as typed) and writes its lines;
// a file that could not be opened or read writes none.
CheckEnd write_check_text(const std::string& path, OutputBuffer& out);

// The findings of the file at `path`, for a view that shows them itself;
// empty when it cannot be opened or read.
CheckEnd check_path(const std::string& path, FileCheck& check);

// "1 error, 2 warnings", or "sound".
std::string verdict_of(const FileFindings& findings);

}  // namespace vornelix
