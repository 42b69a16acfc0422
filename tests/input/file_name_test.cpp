#include "input/file_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vornelix {
namespace {

TEST(FileName, FromCommandTail) {
    struct Case {
        std::string tail;
        std::string name;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {"clip.avi", "CLIP.AVI"},
        {"   clip.avi", "CLIP.AVI"},                 // leading blanks skipped
        {"\tclip.avi", "\tCLIP.AVI"},                // a leading tab stays
        {" clip.avi ", "CLIP.AVI "},                 // a trailing blank stays
        {"my clip.avi", "MY CLIP.AVI"},
        {"clip\0.avi"s, "CLIP"},                     // cut at NUL
        {"clip\r.avi", "CLIP"},                      // cut at CR
        {"clip\n.avi", "CLIP\n.AVI"},                // LF is just a byte
        {"az@[`{", "AZ@[`{"},                        // only a to z change
        {"\xe4\xf6.avi", "\xe4\xf6.AVI"},            // 128 and above unchanged
        {"vid\xc3\xa9o.avi", "VID\xc3\xa9O.AVI"},
        {"", "2-Frames.AVI"},                        // empty: the default, as spelled
        {"    ", "2-Frames.AVI"},
        {"\r", "2-Frames.AVI"},
    };
    for (const Case& c : cases) EXPECT_EQ(file_name_from_tail(c.tail).name, c.name) << c.tail;
}

TEST(FileName, KeepsTheTypedSpellingForMatching) {
    EXPECT_EQ(file_name_from_tail("  videos/Clip.avi").typed, "videos/Clip.avi");
    EXPECT_EQ(file_name_from_tail("").typed, "2-Frames.AVI");
}

TEST(FileName, CommandTailJoinsArgumentsWithSingleBlanks) {
    const char* const argv[] = {"vornelix", "my", "clip.avi", " x"};
    EXPECT_EQ(command_tail(4, argv), "my clip.avi  x");
    EXPECT_EQ(command_tail(1, argv), "");
}

}  // namespace
}  // namespace vornelix
