// A shell command run to its end, its standard output kept: for the tests
// that hold the program against other tools (ffmpeg, ffprobe, the writers).
#pragma once

#include <cstdio>
#include <string>

namespace harness {

struct ShellRun {
    int status;  // pclose's; -1 when the command could not be started
    std::string output;
};

inline ShellRun run_shell(const std::string& command) {
    ShellRun result{-1, {}};
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, got);
    result.status = ::pclose(pipe);
    return result;
}

}  // namespace harness
