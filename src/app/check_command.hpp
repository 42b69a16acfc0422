// The command line `vornelix --check FILE...`: for each file its stream
// lines, its findings and its verdict on standard output; no terminal modes,
// no keys, no prompt.
#pragma once

namespace vornelix {

// Whether the command line is the check form: the first argument is exactly
// "--check".
bool is_check_command(int argc, const char* const* argv);

// Runs it and gives the exit status: 0 when every file is sound, 1 when any
// has an error or a warning, 2 for no FILE or a file that could not be
// opened or read (the highest that applies); 61, 57 or 141 when the output
// was lost, as for the report; 130 after SIGINT or SIGTERM.
int run_check_command(int argc, const char* const* argv);

}  // namespace vornelix
