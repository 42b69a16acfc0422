#include "json/json_writer.hpp"

#include <cstring>
#include <stdexcept>

#include "core/number_form.hpp"

namespace vornelix {

namespace {

// The length of the valid UTF-8 sequence at `at` (1 to 4), or 0 when the
// bytes there are no valid sequence: no overlong form, no surrogate, nothing
// past U+10FFFF.
std::size_t utf8_sequence(const unsigned char* at, std::size_t left) {
    const unsigned char lead = at[0];
    if (lead < 0x80) return 1;
    std::size_t n;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (left < n || at[1] < low || at[1] > high) return 0;
    for (std::size_t i = 2; i < n; ++i)
        if (at[i] < 0x80 || at[i] > 0xBF) return 0;
    return n;
}

bool valid_utf8(const unsigned char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n;) {
        const std::size_t step = utf8_sequence(bytes + i, n - i);
        if (step == 0) return false;
        i += step;
    }
    return true;
}

// Decimal digits, two at a time from the end: the document is millions of
// numbers, most of them below 2^32.
constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The number of decimal digits of v.
int decimal_digits(std::uint32_t v) {
    return 1 + (v >= 10) + (v >= 100) + (v >= 1000) + (v >= 10000) + (v >= 100000) +
           (v >= 1000000) + (v >= 10000000) + (v >= 100000000) + (v >= 1000000000);
}

char* put_more_digits(char* at, std::uint64_t value) {
    if (value > 0xFFFFFFFFu) return std::to_chars(at, at + 20, value).ptr;
    auto v = static_cast<std::uint32_t>(value);
    char* end = at + decimal_digits(v);
    char* p = end;
    // Four digits a step, their two pairs made side by side.
    while (v >= 10000) {
        const std::uint32_t q = v / 10000, four = v - q * 10000;
        const std::uint32_t high = four / 100, low = four - high * 100;
        std::memcpy(p - 2, digit_pairs + 2 * low, 2);
        std::memcpy(p - 4, digit_pairs + 2 * high, 2);
        p -= 4;
        v = q;
    }
    if (v >= 100) {
        const std::uint32_t q = v / 100;
        std::memcpy(p - 2, digit_pairs + 2 * (v - q * 100), 2);
        p -= 2;
        v = q;
    }
    if (v >= 10)
        std::memcpy(p - 2, digit_pairs + 2 * v, 2);
    else
        p[-1] = static_cast<char>('0' + v);
    return end;
}

// Sizes and flags are mostly one or two digits: those at once, inline.
inline char* put_digits(char* at, std::uint64_t value) {
    if (value < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    if (value < 100) {
        std::memcpy(at, digit_pairs + 2 * value, 2);
        return at + 2;
    }
    return put_more_digits(at, value);
}

char* put_literal(char* at, const char* literal, std::size_t n) {
    std::memcpy(at, literal, n);
    return at + n;
}

template <std::size_t N>
char* put_literal(char* at, const char (&literal)[N]) {
    return put_literal(at, literal, N - 1);
}

}  // namespace

char* JsonWriter::RisingNumber::put(char* at, std::uint64_t v) {
    if (v < 10000 || v > 0xFFFFFFFFu) return put_digits(at, v);
    const auto high = static_cast<std::uint32_t>(v / 10000);
    const auto four = static_cast<std::uint32_t>(v - std::uint64_t{high} * 10000);
    if (high != high_) {
        high_ = high;
        high_size_ = static_cast<std::size_t>(put_digits(high_text_, high) - high_text_);
    }
    // At most six digits above the four: one copy of eight bytes.
    std::memcpy(at, high_text_, 8);
    at += high_size_;
    const std::uint32_t pair = four / 100;
    std::memcpy(at, digit_pairs + 2 * pair, 2);
    std::memcpy(at + 2, digit_pairs + 2 * (four - pair * 100), 2);
    return at + 4;
}

void JsonWriter::open(char bracket, bool array) {
    before_value();
    if (depth_ == deepest) throw std::length_error("JSON nested past its bound");
    out_.put(bracket);
    has_member_[depth_] = false;
    is_array_[depth_] = array;
    ++depth_;
}

void JsonWriter::close(char bracket) {
    --depth_;
    after_key_ = false;
    out_.put(bracket);
}

void JsonWriter::close_to(std::size_t depth) {
    while (depth_ > depth) close(is_array_[depth_ - 1] ? ']' : '}');
}

void JsonWriter::key(Text name) {
    before_value();
    out_.put('"');
    out_.put(name);
    out_.put(Text("\":"));
    after_key_ = true;
}

void JsonWriter::put_escaped_byte(unsigned char byte) {
    if (byte == '"' || byte == '\\') {
        const char escaped[2] = {'\\', static_cast<char>(byte)};
        out_.put(Text(escaped, 2));
    } else if (byte < 0x20 || byte > 0x7E) {
        const char escaped[6] = {'\\', 'u', '0', '0', lower_hex_digit(byte >> 4),
                                   lower_hex_digit(byte)};
        out_.put(Text(escaped, 6));
    } else {
        out_.put(static_cast<char>(byte));
    }
}

void JsonWriter::byte_string(Text bytes) {
    before_value();
    out_.put('"');
    for (const char byte : bytes) put_escaped_byte(static_cast<unsigned char>(byte));
    out_.put('"');
}

void JsonWriter::text(Text bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!valid_utf8(data, bytes.size())) return byte_string(bytes);
    before_value();
    out_.put('"');
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t step = utf8_sequence(data + i, bytes.size() - i);
        // DEL and the C1 controls (U+0080 to U+009F) act on some terminals:
        // escaped as the code points they are.
        if (step == 1) {
            put_escaped_byte(data[i]);
        } else if (step == 2 && data[i] == 0xC2 && data[i + 1] < 0xA0) {
            put_escaped_byte(data[i + 1]);
        } else {
            out_.put(Text(bytes.data() + i, step));
        }
        i += step;
    }
    out_.put('"');
}

void JsonWriter::chunk_leaf(std::uint64_t offset, const char* id, std::uint32_t size) {
    // The longest leaf: 20 digits, an id of four escapes, 10 digits.
    constexpr std::size_t longest = 80;
    char* at = plain_id(id) ? out_.free_room(longest) : nullptr;
    if (!at) {
        begin_object();
        key("offset");
        number(offset);
        key("id");
        byte_string(Text(id, 4));
        key("size");
        number(size);
        end_object();
        return;
    }
    if (std::exchange(has_member_[depth_ - 1], true)) *at++ = ',';
    at = put_literal(at, "{\"offset\":");
    at = chunk_offsets_.put(at, offset);
    at = put_literal(at, ",\"id\":\"");
    at = put_literal(at, id, 4);
    at = put_literal(at, "\",\"size\":");
    at = put_digits(at, size);
    *at++ = '}';
    out_.taken_up_to(at);
}

void JsonWriter::old_index_entry(const char* id, std::uint32_t flags, std::uint32_t offset,
                                 std::uint32_t size) {
    constexpr std::size_t longest = 128;
    const bool key_frame = (flags & 0x10) != 0;
    char* at = plain_id(id) ? out_.free_room(longest) : nullptr;
    if (!at) {
        begin_object();
        key("dwChunkId");
        byte_string(Text(id, 4));
        key("dwFlags");
        number(flags);
        key("key_frame");
        boolean(key_frame);
        key("dwOffset");
        number(offset);
        key("dwSize");
        number(size);
        end_object();
        return;
    }
    if (std::exchange(has_member_[depth_ - 1], true)) *at++ = ',';
    at = put_literal(at, "{\"dwChunkId\":\"");
    at = put_literal(at, id, 4);
    at = put_literal(at, "\",\"dwFlags\":");
    at = put_digits(at, flags);
    at = key_frame ? put_literal(at, ",\"key_frame\":true,\"dwOffset\":")
                   : put_literal(at, ",\"key_frame\":false,\"dwOffset\":");
    at = index_offsets_.put(at, offset);
    at = put_literal(at, ",\"dwSize\":");
    at = put_digits(at, size);
    *at++ = '}';
    out_.taken_up_to(at);
}

}  // namespace vornelix
