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
    bool input_is_output = false;  // refused: nothing checked
};

// Checks the file at `path` (opened exactly as typed) and writes its lines;
// a file that could not be opened or read writes none, and neither does the
// file that `output_fd` writes into (-1: none known), which is refused before
// it is read.
CheckEnd write_check_text(const std::string& path, OutputBuffer& out, int output_fd = -1);

// The findings of the file at `path`, for a view that shows them itself;
// none when it cannot be opened or read, or is `output_fd`'s file.
CheckEnd check_path(const std::string& path, FileCheck& check, int output_fd = -1);

// "1 error, 2 warnings", or "sound".
std::string verdict_of(const FileFindings& findings);

}  // namespace vornelix
