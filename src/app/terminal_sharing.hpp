// Whether the program may take the terminal for its keys: not when another
// process of the job may be using it, nor when the file read is the terminal.
#pragma once

#include <string>

namespace vornelix {

// False when standard input or standard output is a pipe, a FIFO or a socket
// (`ffmpeg ... | vornelix /dev/stdin`, `vornelix f | less`: the other side
// may read the terminal, and its modes are its own), or when `file_name`
// names the controlling terminal itself (`vornelix /dev/tty`), whose keys
// are then the report's input. Ctrl+C still breaks, through the signal the
// terminal sends.
bool may_take_terminal(const std::string& file_name);

}  // namespace vornelix
