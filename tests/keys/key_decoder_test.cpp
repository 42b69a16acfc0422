// The keys as the watch tells them apart, and what each asks for.
#include <gtest/gtest.h>

#include "keys/key_decoder.hpp"

namespace {

using vornelix::Key;
using vornelix::KeyDecoder;

TEST(KeyDecoder, TellsTheKeysApart) {
    struct Case {
        std::string bytes;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"\x03", {Key::break_key}},
        {"\x13", {Key::pause_key}},
        {"\x10", {Key::printer_key}},
        {"x", {Key::ordinary}},
        {"\r", {Key::ordinary}},
        {"\x1b[2~", {Key::insert_key}},          // Insert
        {"\x1b[2;5~", {Key::insert_key}},        // Ctrl+Insert
        {"\x1b[3~", {Key::ordinary}},            // Delete
        {"\x1b[23~", {Key::ordinary}},           // F11
        {"\x1b[A", {Key::ordinary}},             // cursor up
        {"\x1bOP", {Key::ordinary}},             // F1
        {"\x1b\x03", {Key::ctrl_alt_key}},       // Ctrl+Alt+C
        {"\x1b\x13", {Key::ctrl_alt_key}},       // Ctrl+Alt+S
        {"\x1bx", {Key::ordinary}},              // Alt+x
        {"\x1b\x1b[2~", {Key::ordinary, Key::insert_key}},  // Escape, then Insert
        {"\xc3\xa9", {Key::ordinary}},           // one UTF-8 character, one key
        {"\x1b[2\x03", {Key::ordinary, Key::break_key}},    // a cut sequence, then Ctrl+C
        {"a\x13\x1b[2~b", {Key::ordinary, Key::pause_key, Key::insert_key, Key::ordinary}},
        // More parameters than a sequence keeps: still one key to its end.
        {"\x1b[2;5;5;5;5;5;5;5;5;5;5;5;5;5~", {Key::insert_key}},
        {"\x1b[11111111111111111111A", {Key::ordinary}},
        // DEL or a byte past it is no final byte: what came is one key, and
        // the byte another.
        {"\x1b[\x7f", {Key::ordinary, Key::ordinary}},
        {"\x1b[2\xc3\xa9", {Key::ordinary, Key::ordinary}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        KeyDecoder decoder;
        EXPECT_EQ(decoder.feed(c.bytes), c.keys);
        EXPECT_FALSE(decoder.pending());
    }
}

TEST(KeyDecoder, SequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder decoder;
    // No key yet, as the bytes may still become one of several sequences; they are kept, and the
    // 2~ of the next read completes them as Insert.
    EXPECT_EQ(decoder.feed("\x1b["), std::vector<Key>{});
    EXPECT_TRUE(decoder.pending());
    EXPECT_EQ(decoder.feed("2~"), std::vector<Key>{Key::insert_key});
}

TEST(KeyDecoder, LoneEscapeIsAKeyWhenNothingFollows) {
    KeyDecoder decoder;
    // Escape alone may be the start of a sequence, so feed holds it until the caller says, through
    // finish_pending, that nothing more follows. That hands it out once; a second call gives
    // nothing.
    EXPECT_EQ(decoder.feed("\x1b"), std::vector<Key>{});
    EXPECT_EQ(decoder.finish_pending(), std::vector<Key>{Key::ordinary});
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decoder.finish_pending(), std::vector<Key>{});
}

// While paused, the break key only resumes, the pause key does nothing and
// any ordinary key resumes; Insert and Ctrl+Alt never ask for anything.
TEST(KeyRequests, ForEachKeyRunningAndPaused) {
    struct Case {
        Key key;
        bool paused;
        // The pause request is a switch, not a state: true stops a running watch and resumes a
        // paused one.
        bool break_run, pause, printer_echo;
    };
    // Two rows for each key, running and paused; a key added to the decoder needs both.
    const Case cases[] = {
        {Key::break_key, false, true, false, false},
        {Key::break_key, true, false, true, false},
        {Key::pause_key, false, false, true, false},
        {Key::pause_key, true, false, false, false},
        {Key::printer_key, false, false, false, true},
        {Key::printer_key, true, false, false, true},
        {Key::insert_key, false, false, false, false},
        {Key::insert_key, true, false, false, false},
        {Key::ctrl_alt_key, false, false, false, false},
        {Key::ctrl_alt_key, true, false, false, false},
        {Key::ordinary, false, false, false, false},
        {Key::ordinary, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << int(c.key) << (c.paused ? " paused" : ""));
        const vornelix::KeyRequests r = vornelix::requests_for(c.key, c.paused);
        // All three requests are compared, the false ones too, so a key that asks for something
        // extra also fails.
        EXPECT_EQ(r.break_run, c.break_run);
        EXPECT_EQ(r.pause, c.pause);
        EXPECT_EQ(r.printer_echo, c.printer_echo);
    }
}

}  // namespace
