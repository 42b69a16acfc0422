// Nothing on a non-UTF-8 terminal can act either: the glyphs go as UTF-8
// only when the locale's character set is UTF-8 or the terminal's IUTF8 flag
// is set; otherwise each glyph outside printable ASCII shows as `?`, and no
// byte of 80h and above reaches the terminal (where 9Bh is CSI).
#include <gtest/gtest.h>

#include <algorithm>

#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

struct CharsetRow {
    const char* name;
    bool iutf8;
    const char* locale;  // LC_ALL for the run
    bool utf8_expected;
};

class TerminalCharset : public testing::TestWithParam<CharsetRow> {};

TEST_P(TerminalCharset, GlyphsAsUtf8OrAsQuestionMarks) {
    const CharsetRow& row = GetParam();
    harness::TempDir dir;
    // ╛ is E2 95 9B: on an 8-bit terminal, ╛H╛J would be CSI H CSI J.
    dir.write("IDS.AVI", riff::file(riff::chunk("\xBEH\xBEJ", "")));
    harness::ProgramOptions options{.args = {"IDS.AVI"},
                                    .cwd = dir.path(),
                                    .input = harness::Stream::dev_null(),
                                    .terminal = harness::Terminal{.utf8 = row.iutf8}};
    options.script = std::string("LC_ALL=") + row.locale + " exec \"$V\" \"$@\"";
    harness::PtySession run(options);
    ASSERT_EQ(run.wait_exit(), 0);
    const std::string& screen = run.screen();
    if (row.utf8_expected) {
        EXPECT_NE(screen.find("CHUNK sig = ╛H╛J"), std::string::npos) << screen;
    } else {
        EXPECT_NE(screen.find("CHUNK sig = ?H?J"), std::string::npos) << screen;
        EXPECT_TRUE(std::none_of(screen.begin(), screen.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
            << screen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalCharset,
    testing::Values(CharsetRow{"iutf8_set", true, "C", true},
                    CharsetRow{"utf8_locale", false, "C.UTF-8", true},
                    CharsetRow{"neither", false, "C", false},
                    CharsetRow{"locale_not_installed", false, "en_US.ISO-8859-1", false}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
