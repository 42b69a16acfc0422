// The report engine: one whole run on any file and any output, in-process.
// Every ending comes back here as an Ending; nothing exits the process.
#pragma once

#include "core/ending.hpp"
#include "input/file_name.hpp"
#include "input/open_binary.hpp"
#include "keys/break_watch.hpp"
#include "output/report_output.hpp"
#include "report/chunk_walk.hpp"
#include "report/report_session.hpp"

namespace vornelix {

struct ReportInput {
    FileName name;
    FileOpener open = [](const FileName& file, CallSite where, BreakWatch& keys) {
        return open_binary(file, &keys, where);
    };
    // The descriptor the report is written into, when the process knows it
    // (-1: an output of no descriptor, a test's sink): the input file that
    // it writes into is refused.
    int output_fd = -1;
};

// Runs the report to its ending: the error report is written to the output
// for a run-time error, the file is closed, and the output is flushed. A break
// that ends a wait for the output while the ending is written makes the
// ending a break. The session stays for what the process does after the
// report (the key prompt, the exit), which waits through its flush_before_wait().
Ending run_report(const ReportInput& input, ReportSession& session);

}  // namespace vornelix
