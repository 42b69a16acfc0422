// The command line `vornelix --json FILE...`: one JSON document per file on
// standard output, no terminal modes, no keys, no prompt.
#pragma once

namespace vornelix {

// Whether the command line is the JSON form: the first argument is exactly
// "--json".
bool is_json_command(int argc, const char* const* argv);

// Runs it and gives the exit status: 0 when every file was read, 1 when any
// could not be opened or read, 2 for no FILE; 61, 57 or 141 when the output
// was lost, as for the report; 130 after SIGINT or SIGTERM.
int run_json_command(int argc, const char* const* argv);

}  // namespace vornelix
