// The fault shim (tests/faults/fault_shim.cpp) as the tests set it: the
// environment that makes the program's Nth call of one function fail, or that
// counts its calls, and the counts read back.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace harness {

struct Fault {
    std::string call;        // the function, as the shim names it ("read", "new", ...)
    unsigned long at = 1;    // which of its calls, from 1
    int error = 0;           // the errno it fails with
    bool repeat = false;     // every later matching call fails too
    bool hang = false;       // the call never returns instead
    std::string path;        // only calls on this path count
    int fd = -1;             // only calls on this descriptor count
};

// The environment entries for ProgramOptions::environment: the shim loaded,
// acting in the program only, with `fault` (none: no call fails) and the
// counts written to `counts_file` when it is not empty.
std::vector<std::string> fault_environment(const Fault* fault, const std::string& counts_file = "");

// The counts a run wrote, by function; empty when it wrote none.
std::map<std::string, unsigned long> read_call_counts(const std::string& counts_file);

}  // namespace harness
