// A hostile file placed alone in a fresh directory, with the file's and the
// directory's times set to a fixed past moment, and what a run must leave as
// it was: the file's bytes, its modification and change times, and the
// directory holding that one file, itself unchanged.
#pragma once

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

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

// The built program run as run_program runs it (standard input from
// /dev/null, output into a file elsewhere, no terminal), with standard error
// thrown away, and killed when it has not ended within a minute: a run that
// never ends fails instead of hanging the suite.
inline harness::ProgramResult run_program_bounded(const std::vector<std::string>& args,
                                                  const std::string& cwd) {
    return harness::Program({.args = args,
                             .cwd = cwd,
                             .error = harness::Stream::dev_null(),
                             .time_bound = std::chrono::seconds(60)})
        .wait();
}

}  // namespace hostile
