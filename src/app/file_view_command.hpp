// The driver of the views that take a list of files (`--json`, `--check`):
// each file's output in turn into one buffer, handed to its reader once it
// is whole, its failure told on standard error under the file's name; an
// output lost or a break ends the whole run.
#pragma once

#include <string>

namespace vornelix {

class OutputBuffer;

// What one file's view came to.
struct FileViewEnd {
    bool read_whole;   // false: the file could not be opened or read, or was refused
    int error_number;  // the run-time error's, when not read whole
    bool input_is_output;  // refused: nothing written for it
    int status;        // read whole: the exit status it asks for at least (0: none)
};

// Writes one file's view (`path` opened exactly as typed) into `buffer`;
// `output_fd` is the descriptor the buffer writes into.
using FileView = FileViewEnd (*)(const std::string& path, OutputBuffer& buffer, int output_fd);

struct FileViewCommand {
    const char* usage;      // told when no FILE is given
    int usage_status;
    int unreadable_status;  // a file that could not be opened or read
    FileView view;
};

// Runs `command` on argv[2] on and gives the exit status: the highest a
// file asked for, the unreadable status after any file that could not be
// read; 61, 57 or 141 when the output was lost, as for the report; 130 after
// SIGINT or SIGTERM.
int run_file_view_command(int argc, const char* const* argv, const FileViewCommand& command);

}  // namespace vornelix
