#include <gtest/gtest.h>

#include "pty_harness.hpp"

namespace {

// On a terminal the report is drawn there and the run ends normally.
TEST(ConsoleReport, SampleOnTerminalEndsNormally) {
    VORNELIX_SKIP_WITHOUT_TERMINAL();
    harness::PtySession run({.args = {"2-Frames.AVI"},
                             .cwd = std::string(VORNELIX_SOURCE_DIR) + "/examples"});
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_NE(run.screen().find("Task complete."), std::string::npos) << run.screen();
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

}  // namespace
