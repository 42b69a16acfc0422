// What the program writes when what it needs before the report cannot be had.
#pragma once

namespace vornelix {

// A line end, the error's text and a line end on standard output, with no
// location and no prompt; returns the error's number, the exit status.
// Nothing is allocated: memory may be what is missing.
int start_up_failure(int number);

// The error for a host error met at start: no descriptor free is "Too many
// files"; any other want (memory, a thread) is "Out of memory".
int start_up_error(int host_error);

}  // namespace vornelix
