// Running reports in tests: the built program as a process, or the engine
// in-process on bytes; golden reports kept as files in tests/expected.
#pragma once

#include <string>
#include <sys/types.h>
#include <string_view>
#include <vector>

namespace harness {

struct RunResult {
    int exit_status;           // the process's exit status, or 128 + signal
    std::string output;        // everything written to standard output (into its file)
    std::string error_output;  // everything written to standard error
};

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file below the directory and returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const;
    // The names in the directory, sorted.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

struct RunOptions {
    std::string cwd;          // empty: the current directory
    int standard_output = -1;  // a descriptor of the test's (a pipe, /dev/full); -1: a file
    std::string shell_setup;  // run through sh -c, these commands first (`ulimit -f 1`)
};

// The built program with these arguments, started with standard input from
// /dev/null, standard output and standard error into files, no controlling
// terminal; the test may talk to it until wait().
class ProgramRun {
public:
    ProgramRun(const std::vector<std::string>& args, const RunOptions& options = {});
    ~ProgramRun();  // kills the program if it still runs
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    RunResult wait();

private:
    TempDir scratch_;
    pid_t child_ = -1;
};

// The same, run to its end in `cwd`.
RunResult run_program(const std::vector<std::string>& args, const std::string& cwd = "");

// The whole report of these bytes as the input file, run in-process with
// output redirected and line width `width`.
RunResult report_of_bytes(std::string_view bytes, int width = 80);

// The failure location in an error report depends on where in the source the
// failing call stands; golden files hold "####:####" in its place.
std::string mask_location(std::string report);

// Compares with tests/expected/NAME; with VORNELIX_UPDATE_EXPECTED=1 in the
// environment, writes the file instead (then review the diff).
void expect_matches_expected(const std::string& actual, const std::string& name);

std::string read_file(const std::string& path);

}  // namespace harness
