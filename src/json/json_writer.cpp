/*
 * Puts JSON tokens into the output buffer as they are asked for, the commas worked out from two
 * flags. A key, a value or an opening bracket goes through before_value() first; key() then sets
 * after_key_, so that its value gets no comma. Opening a container saves the outer has_member_ by
 * depth and closing restores it, so opens and closes must pair.
 */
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
    // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        // The second byte's range is narrowed at the edges: E0 A0 80 is U+0800, the first to need
        // three bytes, and ED 9F BF is U+D7FF, the last before the surrogates.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The length is tested first, so a sequence cut off by the end is refused without reading past
    // it.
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

}  // namespace

void JsonWriter::open(char bracket, bool array) {
    before_value();
    if (depth_ == deepest) throw std::length_error("JSON nested past its bound");
    out_.put(bracket);
    // before_value() has already counted this container as its parent's member, so the parent's
    // next element gets its comma after close().
    enclosing_has_member_[depth_] = std::exchange(has_member_, false);
    is_array_[depth_] = array;
    ++depth_;
}

void JsonWriter::close(char bracket) {
    --depth_;
    has_member_ = enclosing_has_member_[depth_];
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

}  // namespace vornelix
