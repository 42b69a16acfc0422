// A start that cannot be had: the program's start-up form, and the number
// of the failure as its exit status.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "program_run.hpp"

namespace {

// Set-up that cannot be had (here no descriptor left for the watch): a line
// end, "Too many files", a line end, and its number as the status.
TEST(StartUpFailure, KeepsItsFormAndFailureStatus) {
    // Room for the loader's one library at a time, not for a pipe.
    const harness::ProgramResult run = harness::Program({.args = {"2-Frames.AVI"},
                                                         .cwd = VORNELIX_SOURCE_DIR "/examples",
                                                         .limits = {{RLIMIT_NOFILE, 4}}})
                                           .wait();
    ASSERT_EQ(run.start_failure, "");
    EXPECT_EQ(run.exit_status, 67);
    EXPECT_EQ(run.output, "\r\nToo many files\r\n");
}

}  // namespace
