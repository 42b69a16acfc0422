// Whether the program may take the terminal for its keys: not when another
// process of the job may be using it, nor when the file read is the terminal.
#pragma once

namespace vornelix {

// False when standard input or standard output is a pipe, a FIFO or a socket
// (`ffmpeg ... | vornelix /dev/stdin`, `vornelix f | less`: the other side
// may read the terminal, and its modes are its own). Ctrl+C still breaks,
// through the signal the terminal sends.
bool may_take_terminal();

// Whether the descriptor opened is the controlling terminal (through
// /dev/tty or the terminal's own device), whatever name led to it: a name
// matched ignoring case, a link, /dev/stdin or /proc/self/fd/0 on the
// terminal. Its keys are then the report's input.
bool is_controlling_terminal(int fd);

}  // namespace vornelix
