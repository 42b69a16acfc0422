// The JSON writer's strings: ids byte by byte, texts as UTF-8 when they are
// valid as a whole, else byte by byte; nothing raw that a terminal acts on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "json/chunk_leaf.hpp"
#include "json/index_entries.hpp"
#include "json/json_writer.hpp"
#include "json_check.hpp"
#include "string_sink.hpp"

namespace {

enum class Form { id, text };

std::string written(Form form, std::string_view bytes) {
    vornelix::StringSink sink;
    {
        auto buffer = std::make_unique<vornelix::OutputBuffer>(sink);
        vornelix::JsonWriter json(*buffer);
        if (form == Form::id)
            json.byte_string(bytes);
        else
            json.text(bytes);
    }
    return sink.bytes();
}

TEST(JsonWriter, StringsAreValidJsonWhateverTheBytes) {
    struct Case {
        Form form;
        std::string bytes;
        std::string json;
    };
    const Case cases[] = {
        {Form::id, "00db", R"("00db")"},
        {Form::id, std::string("\0\0\0\0", 4), R"("\u0000\u0000\u0000\u0000")"},
        {Form::id, "\x1b[2J", R"("\u001b[2J")"},
        {Form::id, "a\"\\b", R"("a\"\\b")"},
        {Form::id, "\x7f\x80\x9b\xff", R"("\u007f\u0080\u009b\u00ff")"},
        // An id is bytes, never UTF-8: a valid sequence is two code points.
        {Form::id, "\xc3\xa9xy", R"("\u00c3\u00a9xy")"},
        {Form::text, "Lavf59.27.100", R"("Lavf59.27.100")"},
        {Form::text, "T\xc3\xabst \xe2\x82\xac \xf0\x9f\x8e\xac", "\"T\xc3\xabst \xe2\x82\xac \xf0\x9f\x8e\xac\""},
        {Form::text, "tab\there\nline", R"("tab\u0009here\u000aline")"},
        // DEL and the C1 controls act on some terminals: escaped as the code
        // points they are.
        {Form::text, "a\x7f" "b\xc2\x9b" "c\xc2\xa0", "\"a\\u007fb\\u009bc\xc2\xa0\""},
        // Both ends of the C1 controls, and the first character after them.
        {Form::text, "a\xc2\x80", R"("a\u0080")"},
        {Form::text, "a\xc2\x9f", R"("a\u009f")"},
        {Form::text, "a\xc2\xa0", "\"a\xc2\xa0\""},
        // Not valid as a whole: every byte one code point, valid sequences too.
        {Form::text, "\xc3\xa9\xff", R"("\u00c3\u00a9\u00ff")"},
        {Form::text, "\xc0\xaf", R"("\u00c0\u00af")"},          // overlong
        {Form::text, "\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},  // a surrogate
        {Form::text, "\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},  // past U+10FFFF
        {Form::text, "ab\xe2\x82", R"("ab\u00e2\u0082")"},       // cut short
        {Form::text, "", R"("")"},
    };
    for (const Case& c : cases) {
        const std::string json = written(c.form, c.bytes);
        EXPECT_EQ(json, c.json) << c.bytes;
        EXPECT_EQ(harness::JsonCheck::fault_of_line("[" + json + "]\n"), "") << json;
    }
}

TEST(JsonWriter, CommasAndNestingFollowTheValues) {
    vornelix::StringSink sink;
    {
        auto buffer = std::make_unique<vornelix::OutputBuffer>(sink);
        vornelix::JsonWriter json(*buffer);
        vornelix::ChunkLeaves leaves(json);
        vornelix::OldIndexEntries entries(json);
        json.begin_object();
        json.key("a");
        json.begin_array();
        leaves.write(4294967296u, "00db", 4);
        leaves.write(7, "\x01\x02\x03\x04", 0);
        entries.write("00dc", 0x10, 4, 8);
        entries.write("01wb", 0, 0, 4294967295u);
        json.number(18446744073709551615u);
        json.signed_number(-2147483648);
        json.begin_object();
        json.key("deep");
        json.begin_array();
        // A read that failed mid-document: what is open closes.
        json.close_to(0);
        json.end_line();
    }
    EXPECT_EQ(sink.bytes(),
              R"({"a":[{"offset":4294967296,"id":"00db","size":4},)"
              R"({"offset":7,"id":"\u0001\u0002\u0003\u0004","size":0},)"
              R"({"dwChunkId":"00dc","dwFlags":16,"key_frame":true,"dwOffset":4,"dwSize":8},)"
              R"({"dwChunkId":"01wb","dwFlags":0,"key_frame":false,"dwOffset":0,"dwSize":4294967295},)"
              R"(18446744073709551615,-2147483648,{"deep":[]}]})"
              "\n");
}

// The numbers of the written-at-once leaves and entries, whose digits are
// made two and four at a time and whose offsets keep their upper digits:
// every digit count, both sides of each power of ten, offsets that rise,
// fall and keep their upper digits with zeros below, and offsets near 2^64,
// where the kept upper digits must not be taken for a number that wrapped.
TEST(JsonWriter, NumbersAreTheirDecimalDigits) {
    const std::uint64_t values[] = {
        0, 1, 9, 10, 11, 99, 100, 101, 999, 1000, 9999, 10000, 10001, 10099, 10100, 99999,
        100000, 120005, 120017, 129999, 130000, 999999, 1000000, 9999999, 10000000, 99999999,
        100000000, 999999999, 1000000000, 4294967295, 4294967296, 18446744073709551615u,
        3, 18446744073709541615u, 18446744073709551615u, 4294967295, 12, 100000000, 100000012,
        5, 100000020};
    std::string expected = "[";
    vornelix::StringSink sink;
    {
        auto buffer = std::make_unique<vornelix::OutputBuffer>(sink);
        vornelix::JsonWriter json(*buffer);
        vornelix::ChunkLeaves leaves(json);
        vornelix::OldIndexEntries entries(json);
        json.begin_array();
        for (const std::uint64_t v : values) {
            const auto low = static_cast<std::uint32_t>(v);
            leaves.write(v, "00db", low);
            entries.write("00db", low, low, low);
            const std::string n = std::to_string(v), m = std::to_string(low);
            expected += (expected.size() > 1 ? "," : "") + std::string("{\"offset\":") + n +
                        ",\"id\":\"00db\",\"size\":" + m + "},{\"dwChunkId\":\"00db\",\"dwFlags\":" + m +
                        ",\"key_frame\":" + ((low & 0x10) ? "true" : "false") + ",\"dwOffset\":" + m +
                        ",\"dwSize\":" + m + "}";
        }
        json.end_array();
    }
    expected += "]";
    EXPECT_EQ(sink.bytes(), expected);
}

// A sink that keeps the largest block it is given, and all of them.
class BlockSink final : public vornelix::ByteSink {
public:
    void write(vornelix::Text bytes) override {
        largest = std::max(largest, bytes.size());
        all.append(bytes);
    }
    std::size_t largest = 0;
    std::string all;
};

// The records written at once never put more into the buffer than it drains
// at: with a small drain size, at every fill level before them, the longest
// leaf (a 20-digit offset) and the longest index entry (10-digit values) give
// the sink no block larger than the drain size, and the bytes of a buffer
// that drains only at its capacity.
TEST(JsonWriter, RecordsWrittenAtOnceKeepToTheDrainSize) {
    const auto write_records = [](vornelix::OutputBuffer& buffer, std::size_t fill) {
        buffer.put(std::string(fill, ' '));
        vornelix::JsonWriter json(buffer);
        vornelix::ChunkLeaves leaves(json);
        vornelix::OldIndexEntries entries(json);
        json.begin_array();
        leaves.write(18446744073709551615u, "00db", 4294967295u);
        entries.write("01wb", 4294967295u, 4294967295u, 4294967295u);
        leaves.write(10000000000000000000u, "00db", 1000000000u);
        entries.write("01wb", 0x10, 4000000000u, 4000000000u);
        json.end_array();
        buffer.flush();
    };
    for (const std::size_t drain : {std::size_t{64}, std::size_t{128}, std::size_t{200}})
        for (std::size_t fill = 0; fill <= drain; ++fill) {
            BlockSink small, whole;
            {
                vornelix::OutputBuffer buffer(small, drain);
                write_records(buffer, fill);
            }
            {
                auto buffer = std::make_unique<vornelix::OutputBuffer>(whole);
                write_records(*buffer, fill);
            }
            EXPECT_LE(small.largest, drain) << "drain size " << drain << ", " << fill << " bytes held";
            EXPECT_EQ(small.all, whole.all) << "drain size " << drain << ", " << fill << " bytes held";
        }
}

// A run of records written at once looks at the room once: where the room it
// began with runs out, or an id needs escapes, the record goes value by value
// and the run goes on after it. Every record in one run, at every fill level
// of a small buffer, gives the bytes of each record written alone, and no
// block larger than the drain size.
TEST(JsonWriter, ARunOfRecordsGoesOnPastItsRoomAndItsEscapedIds) {
    const auto write_records = [](vornelix::OutputBuffer& buffer, std::size_t fill, bool in_a_run) {
        buffer.put(std::string(fill, ' '));
        vornelix::JsonWriter json(buffer);
        vornelix::ChunkLeaves leaves(json);
        vornelix::OldIndexEntries entries(json);
        json.begin_array();
        // Nothing else is written while a run is open.
        vornelix::JsonWriter::ElementRun run = json.begin_run();
        if (!in_a_run) json.end_run(run);
        for (int i = 0; i < 6; ++i) {
            const char* id = i == 2 ? "0\"db" : i == 4 ? "\x01wb\x7f" : "00db";
            const std::uint64_t offset = 18446744073709551615u - 100000000u * static_cast<unsigned>(i);
            if (in_a_run) {
                leaves.write(run, offset, id, 4294967295u - static_cast<unsigned>(i));
                entries.write(run, id, 0x10u * static_cast<unsigned>(i), 4000000000u, 7);
            } else {
                leaves.write(offset, id, 4294967295u - static_cast<unsigned>(i));
                entries.write(id, 0x10u * static_cast<unsigned>(i), 4000000000u, 7);
            }
        }
        if (in_a_run) json.end_run(run);
        json.number(1);
        json.end_array();
        buffer.flush();
    };
    BlockSink alone;
    {
        auto buffer = std::make_unique<vornelix::OutputBuffer>(alone);
        write_records(*buffer, 0, false);
    }
    ASSERT_EQ(harness::JsonCheck::fault_of_line(alone.all + "\n"), "");
    for (const std::size_t drain : {std::size_t{128}, std::size_t{200}})
        for (std::size_t fill = 0; fill <= drain; ++fill) {
            BlockSink small;
            {
                vornelix::OutputBuffer buffer(small, drain);
                write_records(buffer, fill, true);
            }
            EXPECT_LE(small.largest, drain) << "drain size " << drain << ", " << fill << " bytes held";
            EXPECT_EQ(small.all.substr(fill), alone.all) << "drain size " << drain << ", " << fill << " bytes held";
        }
}

}  // namespace

namespace {

// The tests' own JSON reader finds each fault that a broken writer would make.
TEST(JsonCheck, RejectsWhatIsNotOneJsonLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\"a\":[1,2]}", "does not end with a line feed"},
        {"{\"a\":1}\n{}\n", "holds more than one line"},
        {"{\"a\":[1,2,]}\n", "neither a value nor a number at byte 10"},
        {"{\"a\":\"\x1b\"}\n", "a raw control character in a string at byte 6"},
        {"{\"a\":\"\xff\"}\n", "invalid UTF-8 in a string at byte 6"},
        {"{\"a\":\"\\x41\"}\n", "a bad escape at byte 7"},
        {"{\"a\" 1}\n", "no colon after a member's name at byte 4"},
        {"{\"a\":1}}\n", "holds more after its value at byte 7"},
        {"[[[[1]]]]\n", "nested too deeply at byte 3"},
        {"[01]\n", "neither a comma nor the container's end at byte 2"},
    };
    for (const auto& [text, fault] : cases)
        EXPECT_EQ(harness::JsonCheck::fault_of_line(text, 3), fault) << text;
    EXPECT_EQ(harness::JsonCheck::fault_of_line("{\"a\":[-1.5e3,true,null,\"\\u00ff\"]}\n", 3), "");
}

}  // namespace
