// Keys typed during a run that the program does not act on are handed on to
// what reads the terminal next (typed again into it, so its echo shows
// them), unless the run's ending drops the keys typed so far: a break, or
// the key prompt.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

struct TypedAheadRow {
    const char* name;
    std::string keys;  // typed during the run
    int status;
    bool handed_on;
};

class TypedAhead : public testing::TestWithParam<TypedAheadRow> {};

// Linux lets a process type into its own terminal (TIOCSTI) unless the
// system turned that off for all but administrators.
bool typing_into_the_terminal_allowed() {
    std::ifstream setting("/proc/sys/dev/tty/legacy_tiocsti");
    int legacy = 1;
    return !(setting >> legacy) || legacy != 0 || ::geteuid() == 0;
}

TEST_P(TypedAhead, UnusedKeysReachTheNextReaderUnlessDropped) {
    const TypedAheadRow& row = GetParam();
    if (row.handed_on && !typing_into_the_terminal_allowed())
        GTEST_SKIP() << "TIOCSTI is turned off here: the keys are used up";
    harness::TempDir dir;
    dir.write("BIG.AVI", riff::large_index_file(100000));
    harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path()});
    ASSERT_TRUE(run.wait_settings_changed());
    run.type("ls -l");
    run.wait_quiet(1ms, 50ms);
    run.type(row.keys);
    int status = -1;
    for (int i = 0; i < 100 && status == -1; ++i) {
        if (run.screen().find("Hit any key") != std::string::npos) run.type("x");
        status = run.wait_exit(300ms);
    }
    ASSERT_EQ(status, row.status);
    const bool echoed = run.wait_for("ls -l", 1s) &&
                        run.screen().rfind("ls -l") > run.screen().rfind("\r\n");
    EXPECT_EQ(echoed, row.handed_on) << run.screen().substr(run.screen().size() - 200);
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

INSTANTIATE_TEST_SUITE_P(Endings, TypedAhead,
                         testing::Values(TypedAheadRow{"normal_ending", "", 0, true},
                                         TypedAheadRow{"break", "\x03", 130, false}),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
