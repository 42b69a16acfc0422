#include "output/redirected_writer.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "output/output_buffer.hpp"
#include "string_sink.hpp"

namespace vornelix {
namespace {

struct Written {
    std::string bytes;
    int columns_used;
};

// One item through the redirected byte table, starting `lead` columns in.
Written write_item_at(int lead, Text item) {
    StringSink sink;
    int used = 0;
    {
        OutputBuffer buffer(sink);
        RedirectedWriter writer(buffer);
        writer.write_item(std::string(static_cast<std::size_t>(lead), '.'));
        writer.write_item(item);
        used = writer.columns_used();
    }
    std::string bytes = sink.bytes().substr(static_cast<std::size_t>(lead));
    return {bytes, used};
}

TEST(RedirectedWriter, ByteTable) {
    struct Case {
        int lead;  // columns used before the item
        std::string item;
        std::string written;
        int columns_used_after;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {3, "\0"s, "", 3},                      // NUL: nothing, column unchanged
        {3, "a\0\0b"s, "ab", 5},
        {3, "\r", "\r\n", 0},                   // CR and LF: CR LF, column 1
        {3, "\n", "\r\n", 0},
        {3, "a\rb", "a\r\nb", 1},
        {3, "\v", "\v", 0},                     // 0Bh, 0Ch: written, column 1
        {3, "\f", "\f", 0},
        {0, "\t", "\t", 8},                     // TAB: to the next stop 9, 17, ...
        {7, "\t", "\t", 8},
        {8, "\t", "\t", 16},
        {9, "\t", "\t", 16},
        {3, "\x01\x07\x08\x0e\x1b\x1f\x7f\x80\xff", "\x01\x07\x08\x0e\x1b\x1f\x7f\x80\xff", 12},
        {78, "abcdef", "abcdef", 84},           // no wrap inside an item
    };
    for (const Case& c : cases) {
        const Written w = write_item_at(c.lead, c.item);
        EXPECT_EQ(w.bytes, c.written) << "item of " << c.item.size() << " bytes at " << c.lead;
        EXPECT_EQ(w.columns_used, c.columns_used_after)
            << "item of " << c.item.size() << " bytes at " << c.lead;
    }
}

TEST(RedirectedWriter, LineEndIsCrLfAndResetsColumn) {
    StringSink sink;
    {
        OutputBuffer buffer(sink);
        RedirectedWriter writer(buffer);
        writer.write_item("abc");
        writer.line_end();
        EXPECT_EQ(writer.columns_used(), 0);
        writer.line_end();
    }
    EXPECT_EQ(sink.bytes(), "abc\r\n\r\n");
}

// Room for whole lines is given only at a line's start: after an item mid-line
// (written item by item or straight into the room) a whole line there would
// stand after it, past the column the fit rule counted.
TEST(RedirectedWriter, RoomForWholeLinesOnlyAtALineStart) {
    struct Case {
        const char* name;
        void (*before)(RedirectedWriter&, OutputBuffer&);
        bool room;
    };
    const Case cases[] = {
        {"at the start", [](RedirectedWriter&, OutputBuffer&) {}, true},
        {"after an item", [](RedirectedWriter& w, OutputBuffer&) { w.write_item("abc"); }, false},
        {"after an empty item", [](RedirectedWriter& w, OutputBuffer&) { w.write_item(""); }, true},
        {"after a NUL, which moves no column",
         [](RedirectedWriter& w, OutputBuffer&) { w.write_item(Text("\0", 1)); }, true},
        {"after a tab", [](RedirectedWriter& w, OutputBuffer&) { w.write_item("\t"); }, false},
        {"after an item and its line end",
         [](RedirectedWriter& w, OutputBuffer&) {
             w.write_item("abc");
             w.line_end();
         },
         true},
        {"after whole lines and 3 columns of an open one",
         [](RedirectedWriter& w, OutputBuffer& b) {
             char* at = b.free_room(0);
             std::memcpy(at, "ab\r\ncde", 7);
             w.lines_written(at + 7, 3);
         },
         false},
        {"after whole lines only",
         [](RedirectedWriter& w, OutputBuffer& b) {
             char* at = b.free_room(0);
             std::memcpy(at, "ab\r\n", 4);
             w.lines_written(at + 4, 0);
         },
         true},
    };
    for (const Case& c : cases) {
        StringSink sink;
        OutputBuffer buffer(sink);
        RedirectedWriter writer(buffer);
        c.before(writer, buffer);
        EXPECT_EQ(writer.room_for_lines().size() != 0, c.room) << c.name;
        RedirectedWriter item_by_item(buffer, LineCommit::item_by_item);
        EXPECT_EQ(item_by_item.room_for_lines().size(), 0u) << "item by item";
    }
}

// The writer takes whole items at once when no byte needs the table; these
// cases put each byte that does at every place of items of many lengths, so
// that a word test that misses one shows.
// The byte table, one byte at a time, as the report's rules state it.
Written expected_of(const std::string& item, int lead) {
    Written out{"", lead};
    int column = lead + 1;
    for (char c : item) {
        switch (static_cast<unsigned char>(c)) {
        case 0x00:
            break;
        case 0x0A:
        case 0x0D:
            out.bytes += "\r\n";
            column = 1;
            break;
        case 0x0B:
        case 0x0C:
            out.bytes += c;
            column = 1;
            break;
        case 0x09:
            out.bytes += c;
            column = (column - 1) / 8 * 8 + 9;
            break;
        default:
            out.bytes += c;
            ++column;
        }
    }
    out.columns_used = column - 1;
    return out;
}

TEST(RedirectedItemScan, OneOddByteAtEveryPlace) {
    // The bytes the table treats apart, and ordinary ones next to them.
    const char odd_bytes[] = {'\x00', '\x09', '\x0A', '\x0B', '\x0C', '\x0D',
                              '\x01', '\x08', '\x0E', '\x7F', '\x80', '\xFF'};
    for (std::size_t size = 1; size <= 40; ++size) {
        for (std::size_t at = 0; at < size; ++at) {
            for (char odd : odd_bytes) {
                std::string item(size, '-');
                item[at] = odd;
                const Written expected = expected_of(item, 5), actual = write_item_at(5, item);
                // The labels' test, made when the program is compiled, finds
                // the same bytes the table acts on.
                const bool acted_on = static_cast<unsigned char>(odd) <= 0x0D && odd != '\x01' && odd != '\x08';
                ASSERT_EQ(redirected_bytes::all_ordinary_bytes(item), !acted_on)
                    << "byte " << int(static_cast<unsigned char>(odd)) << " at " << at << " of "
                    << size;
                ASSERT_EQ(actual.bytes, expected.bytes)
                    << "byte " << int(static_cast<unsigned char>(odd)) << " at " << at << " of "
                    << size;
                ASSERT_EQ(actual.columns_used, expected.columns_used)
                    << "byte " << int(static_cast<unsigned char>(odd)) << " at " << at << " of "
                    << size;
            }
        }
    }
}

TEST(RedirectedItemScan, ItemsOfOrdinaryBytesKeepEveryByte) {
    // Every byte from 0Eh up, in items of every length up to 300.
    std::string all;
    for (int byte = 0x0E; byte <= 0xFF; ++byte) all += static_cast<char>(byte);
    for (std::size_t size = 0; size <= 300; ++size) {
        std::string item;
        for (std::size_t i = 0; i < size; ++i) item += all[(i * 7) % all.size()];
        const Written actual = write_item_at(0, item);
        ASSERT_EQ(actual.bytes, item) << size;
        ASSERT_TRUE(redirected_bytes::all_ordinary_bytes(item)) << size;
        ASSERT_EQ(actual.columns_used, static_cast<int>(size)) << size;
    }
}

}  // namespace
}  // namespace vornelix
