// A name in a diagnostic line: plain names as they are, anything else quoted
// so that no byte can act on the terminal or start a line of its own.
#include <gtest/gtest.h>

#include <string>

#include "core/quoted_name.hpp"

namespace {

TEST(QuotedName, NamesAsADiagnosticLineShowsThem) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"clip.avi", "clip.avi"},
        {"dir/sub-1/a_b,c+d=e@f%g^h:i.AVI", "dir/sub-1/a_b,c+d=e@f%g^h:i.AVI"},
        {"caf\xC3\xA9.avi", "caf\xC3\xA9.avi"},  // valid UTF-8 stays
        {"", "''"},
        {"my clip.avi", "'my clip.avi'"},
        {"it's.avi", "'it'\\''s.avi'"},
        {"a$b`c\"d*", "'a$b`c\"d*'"},
        {"a\x1b]0;owned\x07.avi", "'a'$'\\033'']0;owned'$'\\a''.avi'"},
        {"x\nvornelix: forged", "'x'$'\\n''vornelix: forged'"},
        {"\ttab", "''$'\\t''tab'"},
        {"end\r", "'end'$'\\r'"},
        {"del\x7f", "'del'$'\\177'"},
        // Invalid UTF-8: a lone continuation byte, a cut sequence, an
        // overlong form, and C1 controls written as UTF-8.
        {"bad\x80.avi", "'bad'$'\\200''.avi'"},
        {"cut\xE2\x95", "'cut'$'\\342\\225'"},
        {"over\xC0\xAF", "'over'$'\\300\\257'"},
        {"csi\xC2\x9B" "2J", "'csi'$'\\302\\233''2J'"},
        {"8bit\x9b" "2J", "'8bit'$'\\233''2J'"},
        {"\vvt\fff", "''$'\\v''vt'$'\\f''ff'"},
        // UTF-8 of every length up to the last code point stays, in a name
        // that is quoted for another reason too, and right after a run of
        // escaped bytes.
        {"clap\xF0\x9F\x8E\xAC.avi", "clap\xF0\x9F\x8E\xAC.avi"},
        {"top\xF4\x8F\xBF\xBF", "top\xF4\x8F\xBF\xBF"},
        {"my caf\xC3\xA9.avi", "'my caf\xC3\xA9.avi'"},
        {"\x01\xE2\x82\xAC", "''$'\\001''\xE2\x82\xAC'"},
        // Invalid four-byte forms: past U+10FFFF, overlong, a lead byte
        // past F4, a UTF-16 surrogate in three bytes, an overlong three.
        {"past\xF4\x90\x80\x80", "'past'$'\\364\\220\\200\\200'"},
        {"over\xF0\x8F\xBF\xBF", "'over'$'\\360\\217\\277\\277'"},
        {"lead\xF5\x80\x80\x80", "'lead'$'\\365\\200\\200\\200'"},
        {"half\xED\xA0\x80", "'half'$'\\355\\240\\200'"},
        {"over\xE0\x9F\xBF", "'over'$'\\340\\237\\277'"},
    };
    for (const Case& c : cases) {
        const std::string shown = vornelix::quoted_name(c.name);
        EXPECT_EQ(shown, c.shown) << c.name;
        for (const char byte : shown)
            EXPECT_TRUE(static_cast<unsigned char>(byte) >= 0x20 && byte != 0x7F) << c.shown;
    }
}

}  // namespace
