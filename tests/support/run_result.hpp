// What a run of the report gave, in a process or in-process.
#pragma once

#include <string>

namespace harness {

struct RunResult {
    int exit_status;           // the process's exit status, or 128 + signal
    std::string output;        // everything written to standard output
    std::string error_output;  // everything written to standard error (a process only)
};

}  // namespace harness
