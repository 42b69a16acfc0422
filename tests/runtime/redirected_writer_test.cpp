#include "runtime/redirected_writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/byte_sink.hpp"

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

}  // namespace
}  // namespace vornelix
