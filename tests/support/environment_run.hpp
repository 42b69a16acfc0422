// The built program run in a hostile process environment: a shell script
// sets it up (closed streams, limits, FIFOs, helpers in the background) and
// execs the program as its last step, so one signal reaches the program
// itself. The run is bounded: a program that does not end (or is stopped) is
// killed, and so is everything the script left behind.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace harness {

struct EnvironmentRun {
    std::string script;              // run by sh -c, with $V the program
    std::vector<std::string> args;   // "$1"... of the script
    std::string cwd;
    // Sent once to the program this long after the start.
    std::optional<std::chrono::milliseconds> sigterm_after;
    std::chrono::seconds limit = std::chrono::seconds(20);
};

struct EnvironmentResult {
    bool ended = false;  // false: still running at the limit, and killed
    int exit_status = -1;  // 128 + signal for a signal
    std::string output;    // standard output, when the script left it on its file
    // From the signal to the end, when a signal was sent and the run ended.
    std::optional<std::chrono::milliseconds> after_signal;
};

EnvironmentResult run_in_environment(const EnvironmentRun& run, const std::string& program);

// In a child about to run the program boundedly: standard input from
// /dev/null, output into `out_path`, error to /dev/null; no core file, and
// the system stops the output at 256 MiB.
void bound_child_streams(const std::string& out_path);

}  // namespace harness
