// The signals that end the process by their default action without being a
// break (SIGUSR1, SIGALRM, SIGXCPU, a crash ...): the terminal is given back
// first, then the process ends by that same signal, so the shell sees the
// usual status. The handler makes async-signal-safe calls only.
#pragma once

#include <termios.h>

namespace vornelix {

// Installs the handler for every such signal not ignored at start. Once.
void restore_terminal_on_ending_signals();

// What the handler restores: the terminal's descriptor and its settings
// before the program took it (from TerminalModes::take), or nothing (from
// TerminalModes::restore).
void terminal_to_restore_on_signal(int fd, const termios& settings);
void no_terminal_to_restore_on_signal();

}  // namespace vornelix
