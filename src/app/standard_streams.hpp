// The three standard streams as the run finds them at start.
#pragma once

namespace vornelix {

// Each of descriptors 0, 1 and 2 that is closed is opened on /dev/null, so
// that no descriptor the program makes later can take a standard stream's
// number. Returns 0, or the errno of an open that failed.
int open_closed_standard_streams();

// Where the report is written: standard output itself when it is a file,
// which never makes a writer wait; otherwise a descriptor of its own on the
// same pipe, terminal or device that does not block, so that a reader who
// takes nothing holds the program only in a wait that a break can end. The
// shell's own open file stays as it was.
struct ReportDescriptor {
    int fd;
    bool is_socket;  // written with send(), which can decline to wait
};

// Throws std::system_error when no descriptor is free for it.
ReportDescriptor open_report_descriptor();

}  // namespace vornelix
