// Keys typed during a run that the program does not act on are used up,
// whatever the ending: nothing typed while the report ran is given back to
// the terminal, so the shell reads none of it.
#include <gtest/gtest.h>

#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

struct TypedAheadRow {
    const char* name;
    std::string keys;  // typed during the run
    int status;
};

class TypedAhead : public testing::TestWithParam<TypedAheadRow> {};

TEST_P(TypedAhead, UnusedKeysAreUsedUp) {
    VORNELIX_SKIP_WITHOUT_TERMINAL();
    const TypedAheadRow& row = GetParam();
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
    // Typed back, the keys would be echoed after the run's last line and
    // wait in the terminal for the shell.
    run.wait_quiet(50ms, 1s);
    EXPECT_EQ(run.screen().find("ls -l"), std::string::npos)
        << run.screen().substr(run.screen().size() - 200);
    EXPECT_EQ(run.unread_input(), "");
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

INSTANTIATE_TEST_SUITE_P(Endings, TypedAhead,
                         testing::Values(TypedAheadRow{"normal_ending", "", 0},
                                         TypedAheadRow{"break", "\x03", 130}),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
