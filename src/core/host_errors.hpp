// The host's failures as run-time errors: one table for every operation on
// the input file, the printer and the report's output, so that one errno means the same thing
// wherever the operation meets it.
#pragma once

#include <cerrno>

namespace vornelix {

enum class HostOperation {
    open_file,      // opening the input file, or a descriptor the run needs
    read_file,      // reading a disk file
    read_device,    // reading a device, a FIFO or a terminal
    close_file,     // closing a disk file
    close_device,   // closing a device
    write_printer,  // the printer echo
    write_output,   // the report on standard output (a reader gone is no error)
};

// The run-time error for `host_error` (an errno value) met by `operation`. A
// missing file or directory reads 53 "File not found" when opening; the
// opener tells 76 "Path not found" from it by the directory above.
int run_time_error_for(HostOperation operation, int host_error);

// No descriptor free, in the process or in the system: "Too many files"
// wherever the program meets it, also for a descriptor of its own.
constexpr bool out_of_descriptors(int host_error) {
    return host_error == EMFILE || host_error == ENFILE;
}

}  // namespace vornelix
