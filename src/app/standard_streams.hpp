// The three standard streams as the run finds them at start.
#pragma once

#include <memory>

#include "core/break_notice.hpp"
#include "output/fd_sink.hpp"

namespace vornelix {

// Each of descriptors 0, 1 and 2 that is closed is opened on /dev/null, so
// that no descriptor the program makes later can take a standard stream's
// number. Returns 0, or the errno of an open that failed.
int open_closed_standard_streams();

// Where the report is written. A pipe, a FIFO or a terminal (its slave
// side) is reopened as a descriptor of its own on the same object that does
// not block, so that a reader who takes nothing holds the program only in a
// wait that a break can end; the shell's own open file stays as it was. Any
// other output (a file, a socket, a terminal's master side, a device) is
// written as it was given: reopened, it would not be the same object (the
// master side's reopen makes a new terminal that nobody reads).
struct ReportDescriptor {
    int fd;
    bool is_socket;  // written with send(), which can decline to wait
    // A pipe or FIFO whose reopen was refused (one of another user): it
    // blocks, so each write waits for room first and takes no more than fits.
    bool is_blocking_pipe = false;
};

// Throws std::system_error when no descriptor is free for it.
ReportDescriptor open_report_descriptor();

// The sink of that descriptor, for every view: send() on a socket, a wait
// for room before each write on a blocking pipe; its waits end on `breaks`.
std::unique_ptr<FdSink> standard_output_sink(const ReportDescriptor& output,
                                             const BreakNotice& breaks);

}  // namespace vornelix
