// The key prompt's wait, once the keyboard watch has stopped.
#pragma once

#include "keys/signal_source.hpp"
#include "keys/terminal_modes.hpp"

namespace vornelix {

// Drops every key typed so far, then waits for one key, unechoed; a break
// signal or a hang-up also ends the wait, and Ctrl+Z stops the program in it.
// Returns at once when the program does not hold the terminal (no terminal,
// or in the background).
void wait_for_key(SignalSource& signals, TerminalModes& terminal);

}  // namespace vornelix
