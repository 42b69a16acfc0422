// The byte writer for redirected output: a plain byte stream with CR LF line
// ends, no wrapping, and a counted column for the fit rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "output/output_buffer.hpp"
#include "output/line_writer.hpp"

namespace vornelix {

namespace redirected_bytes {

enum class ByteKind : unsigned char { ordinary, nul, new_line, column_reset, tab };

inline constexpr std::array<ByteKind, 256> byte_kinds = [] {
    std::array<ByteKind, 256> kinds{};
    kinds[0x00] = ByteKind::nul;           // written as nothing
    kinds[0x0A] = ByteKind::new_line;      // LF and CR both become CR LF
    kinds[0x0D] = ByteKind::new_line;
    kinds[0x0B] = ByteKind::column_reset;  // written, column back to 1
    kinds[0x0C] = ByteKind::column_reset;
    kinds[0x09] = ByteKind::tab;           // written, column to the next tab stop
    return kinds;
}();

// Every byte from here up is ordinary.
inline constexpr unsigned ordinary_from = [] {
    unsigned above_last_special = 0;
    for (unsigned byte = 0; byte < 256; ++byte)
        if (byte_kinds[byte] != ByteKind::ordinary) above_last_special = byte + 1;
    return above_last_special;
}();
static_assert(ordinary_from <= 0x80, "the word test below needs the specials in 00h-7Fh");

// True when no byte of the word is below ordinary_from. (A borrow can only
// mark bytes above one that really is below, so the answer is exact.)
template <typename Word>
bool word_is_ordinary(const char* bytes) {
    constexpr Word ones = static_cast<Word>(~Word{0}) / 0xFF;
    constexpr Word high_bits = ones * 0x80;
    Word word;
    std::memcpy(&word, bytes, sizeof word);
    return ((word - ones * ordinary_from) & ~word & high_bits) == 0;
}

// Whether every byte of the item is written as it is and moves the column by
// one, tested a word at a time (the last word may overlap the one before). A
// FourCC is one 32-bit test.
inline bool all_ordinary(Text bytes) {
    const char* data = bytes.data();
    const std::size_t size = bytes.size();
    if (size == 4) return word_is_ordinary<std::uint32_t>(data);
    if (size >= 8) {
        for (std::size_t at = 0; at + 8 < size; at += 8)
            if (!word_is_ordinary<std::uint64_t>(data + at)) return false;
        return word_is_ordinary<std::uint64_t>(data + size - 8);
    }
    if (size > 4)
        return word_is_ordinary<std::uint32_t>(data) &&
               word_is_ordinary<std::uint32_t>(data + size - 4);
    for (std::size_t at = 0; at < size; ++at)
        if (byte_kinds[static_cast<unsigned char>(data[at])] != ByteKind::ordinary) return false;
    return true;
}

// The same, a byte at a time, for texts known when the program is compiled.
constexpr bool all_ordinary_bytes(Text bytes) {
    for (char byte : bytes)
        if (byte_kinds[static_cast<unsigned char>(byte)] != ByteKind::ordinary) return false;
    return true;
}

}  // namespace redirected_bytes

class RedirectedWriter final : public LineWriter {
public:
    explicit RedirectedWriter(OutputBuffer& out) : out_(out) {}

    int columns_used() const override { return column_ - 1; }
    void write_item(Text bytes) override;
    // Room for `size` ordinary bytes, and a line end after them when
    // `end_line`, for the caller to fill at once: the line end is written, the
    // column is counted. Null, with nothing written, when the buffer lacks the
    // room (the general way then drains it where it always has).
    char* ordinary_columns(std::size_t size, bool end_line) {
        char* at = out_.take_room(size + (end_line ? 2 : 0));
        if (!at) return nullptr;
        if (end_line) {
            std::memcpy(at + size, "\r\n", 2);
            column_ = 1;
        } else {
            column_ += static_cast<int>(size);
        }
        return at;
    }
    // Room for whole lines of ordinary bytes, at least `size` bytes, starting
    // on an empty line; null when the line is not empty or the buffer lacks
    // the room. run_ended() takes what was written, the last line ended.
    char* run_room(std::size_t size) { return column_ == 1 ? out_.free_room(size) : nullptr; }
    std::size_t run_room_size() const { return out_.free_size(); }
    void run_ended(const char* end) { out_.taken_up_to(end); }
    void line_end() override {
        out_.put("\r\n");
        column_ = 1;
    }
    void write_system(Text bytes) override { out_.put(bytes); }
    void flush() override { out_.flush(); }

private:
    // An item holding bytes that the table treats apart (NUL, CR, LF, TAB...).
    void write_byte_by_byte(Text bytes);
    // One byte through the table.
    void write_byte(char byte);

    OutputBuffer& out_;
    int column_ = 1;  // where the next byte stands on the current line
};

}  // namespace vornelix
