// A hostile file placed alone in a fresh directory, with the file's and the
// directory's times set to a fixed past moment, and what a run must leave as
// it was: the file's bytes, its modification and change times, and the
// directory holding that one file, itself unchanged.
#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "environment_run.hpp"
#include "report_harness.hpp"

namespace hostile {

inline constexpr const char* placed_name = "HOSTILE.AVI";

class PlacedFile {
public:
    explicit PlacedFile(const std::string& bytes) : bytes_(bytes) {
        path_ = dir_.write(placed_name, bytes);
        const timespec past[2] = {{978307200, 123456789}, {978307200, 123456789}};
        ::utimensat(AT_FDCWD, path_.c_str(), past, 0);
        ::utimensat(AT_FDCWD, dir_.path().c_str(), past, 0);
        file_before_ = stat_of(path_);
        dir_before_ = stat_of(dir_.path());
    }

    const std::string& directory() const { return dir_.path(); }

    // Adds a failure for everything the run changed.
    void expect_untouched(const std::string& what) const {
        EXPECT_EQ(dir_.names(), std::vector<std::string>{placed_name})
            << what << ": a file was created or removed beside the input";
        const struct stat file_after = stat_of(path_);
        EXPECT_TRUE(same_time(file_after.st_mtim, file_before_.st_mtim))
            << what << ": the file's modification time changed";
        EXPECT_TRUE(same_time(file_after.st_ctim, file_before_.st_ctim))
            << what << ": the file's status changed";
        EXPECT_EQ(file_after.st_mode, file_before_.st_mode) << what << ": the file's mode changed";
        EXPECT_TRUE(harness::read_file(path_) == bytes_) << what << ": the file's bytes changed";
        const struct stat dir_after = stat_of(dir_.path());
        EXPECT_TRUE(same_time(dir_after.st_mtim, dir_before_.st_mtim))
            << what << ": the directory changed";
    }

private:
    static struct stat stat_of(const std::string& path) {
        struct stat status {};
        ::stat(path.c_str(), &status);
        return status;
    }
    static bool same_time(const timespec& a, const timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    }

    std::string bytes_;
    harness::TempDir dir_;
    std::string path_;
    struct stat file_before_ {};
    struct stat dir_before_ {};
};

struct BoundedRun {
    bool ended;       // false: still running at the limit, and killed
    int exit_status;  // 128 + signal for a signal
    std::string output;
};

// The built program run as run_program runs it (standard input from
// /dev/null, output into a file elsewhere, no terminal), but killed when it
// has not ended within `limit`, and stopped by the system when its output
// passes 256 MiB: a run that never ends fails instead of hanging the suite.
inline BoundedRun run_program_bounded(const std::vector<std::string>& args, const std::string& cwd,
                                      std::chrono::seconds limit = std::chrono::seconds(60)) {
    harness::TempDir scratch;
    const std::string out_path = scratch.path() + "/stdout";
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        harness::bound_child_streams(out_path);
        ::setsid();
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(VORNELIX_BINARY)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(VORNELIX_BINARY, argv.data());
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool ended = false;
    while (!(ended = ::waitpid(child, &status, WNOHANG) == child) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {ended, exit_status, harness::read_file(out_path)};
}

}  // namespace hostile
