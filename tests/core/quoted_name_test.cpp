// A name in a diagnostic line: plain names as they are, anything else quoted
// so that no byte can act on the terminal or start a line of its own.
#include <gtest/gtest.h>

#include <string>

#include "core/quoted_name.hpp"

namespace {

// Each name as a UTF-8 locale shows it, and as any other locale does.
TEST(QuotedName, NamesAsADiagnosticLineShowsThem) {
    struct Case {
        std::string name;
        std::string in_utf8;
        std::string in_other;  // empty: as in UTF-8
    };
    const Case cases[] = {
        {"clip.avi", "clip.avi", ""},
        {"dir/sub-1/a_b,c+d=e@f%g^h:i.AVI", "dir/sub-1/a_b,c+d=e@f%g^h:i.AVI", ""},
        // Valid UTF-8 stays only where the locale reads it.
        {"caf\xC3\xA9.avi", "caf\xC3\xA9.avi", "'caf'$'\\303\\251''.avi'"},
        // U+201B: its last byte is CSI to an 8-bit terminal.
        {"\xE2\x80\x9B" "2J.avi", "\xE2\x80\x9B" "2J.avi", "''$'\\342\\200\\233''2J.avi'"},
        // The top of the C1 controls, and the first character after them.
        {"a\xC2\x9F", "'a'$'\\302\\237'", ""},
        {"a\xC2\xA0", "a\xC2\xA0", "'a'$'\\302\\240'"},
        {"", "''", ""},
        {"my clip.avi", "'my clip.avi'", ""},
        {"it's.avi", "'it'\\''s.avi'", ""},
        {"a$b`c\"d*", "'a$b`c\"d*'", ""},
        {"a\x1b]0;owned\x07.avi", "'a'$'\\033'']0;owned'$'\\a''.avi'", ""},
        {"x\nvornelix: forged", "'x'$'\\n''vornelix: forged'", ""},
        {"\ttab", "''$'\\t''tab'", ""},
        {"end\r", "'end'$'\\r'", ""},
        {"del\x7f", "'del'$'\\177'", ""},
        // Invalid UTF-8: a lone continuation byte, a cut sequence, an
        // overlong form, and C1 controls written as UTF-8.
        {"bad\x80.avi", "'bad'$'\\200''.avi'", ""},
        {"cut\xE2\x95", "'cut'$'\\342\\225'", ""},
        {"over\xC0\xAF", "'over'$'\\300\\257'", ""},
        {"csi\xC2\x9B" "2J", "'csi'$'\\302\\233''2J'", ""},
        {"8bit\x9b" "2J", "'8bit'$'\\233''2J'", ""},
        {"\vvt\fff", "''$'\\v''vt'$'\\f''ff'", ""},
        // UTF-8 of every length up to the last code point, in a name that is
        // quoted for another reason too, and right after a run of escaped
        // bytes.
        {"clap\xF0\x9F\x8E\xAC.avi", "clap\xF0\x9F\x8E\xAC.avi", "'clap'$'\\360\\237\\216\\254''.avi'"},
        {"top\xF4\x8F\xBF\xBF", "top\xF4\x8F\xBF\xBF", "'top'$'\\364\\217\\277\\277'"},
        {"my caf\xC3\xA9.avi", "'my caf\xC3\xA9.avi'", "'my caf'$'\\303\\251''.avi'"},
        {"\x01\xE2\x82\xAC", "''$'\\001''\xE2\x82\xAC'", "''$'\\001\\342\\202\\254'"},
        // Invalid four-byte forms: past U+10FFFF, overlong, a lead byte
        // past F4, a UTF-16 surrogate in three bytes, an overlong three.
        {"past\xF4\x90\x80\x80", "'past'$'\\364\\220\\200\\200'", ""},
        {"over\xF0\x8F\xBF\xBF", "'over'$'\\360\\217\\277\\277'", ""},
        {"lead\xF5\x80\x80\x80", "'lead'$'\\365\\200\\200\\200'", ""},
        {"half\xED\xA0\x80", "'half'$'\\355\\240\\200'", ""},
        {"over\xE0\x9F\xBF", "'over'$'\\340\\237\\277'", ""},
    };
    for (const Case& c : cases) {
        for (const bool utf8 : {true, false}) {
            const std::string& expected = utf8 || c.in_other.empty() ? c.in_utf8 : c.in_other;
            const std::string shown = vornelix::quoted_name(c.name, utf8);
            EXPECT_EQ(shown, expected) << c.name << (utf8 ? " in UTF-8" : " in another locale");
            for (const char byte : shown) {
                const auto value = static_cast<unsigned char>(byte);
                EXPECT_TRUE(value >= 0x20 && value != 0x7F) << shown;
                if (!utf8) {
                    EXPECT_LT(value, 0x80) << shown;
                }
            }
        }
    }
}

}  // namespace
