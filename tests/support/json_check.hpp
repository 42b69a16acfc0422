// A small validating JSON reader of its own, independent of the program's
// writer: the whole text must be one JSON value (RFC 8259) and a line feed,
// every string valid UTF-8 with no raw control character, no whitespace
// between tokens (the writer writes none), no container
// nested past `deepest`. Free of the test framework, so that the fuzzer
// checks every document with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace harness {

// A recursive-descent reader with one cursor, at_. The parsing methods start at the cursor and
// return true with it moved past what they read, or false, which ends the whole check. The first
// fault is therefore the one reported, with the cursor's place at that moment. digits() and
// utf8_sequence() set no message; their callers do.
class JsonCheck {
public:
    // The fault of `text` as a JSON Lines document, or "" when there is none.
    static std::string fault_of_line(std::string_view text, std::size_t deepest = 200) {
        JsonCheck check(text, deepest);
        if (text.empty() || text.back() != '\n') return "does not end with a line feed";
        // The final line feed is dropped only after it was found, so the value must fill the rest
        // exactly and another line feed counts as a second line.
        check.text_ = text.substr(0, text.size() - 1);
        if (check.text_.find('\n') != std::string_view::npos) return "holds more than one line";
        if (!check.value(0)) return check.fault_at();
        // A complete value may be followed by leftovers: "{}{}" and a line feed is reported at
        // byte 2.
        if (check.at_ != check.text_.size()) return "holds more after its value" + check.where();
        return "";
    }

private:
    JsonCheck(std::string_view text, std::size_t deepest) : text_(text), deepest_(deepest) {}

    std::string where() const { return " at byte " + std::to_string(at_); }
    std::string fault_at() const { return fault_ + where(); }
    // Returns false so that a caller can record the message and give up in one statement.
    bool fail(const char* what) {
        fault_ = what;
        return false;
    }
    bool more() const { return at_ < text_.size(); }
    // Needs more() to be true, as there is no bounds check. Unsigned, so that bytes from 80h up
    // compare as large values.
    unsigned char peek() const { return static_cast<unsigned char>(text_[at_]); }
    bool literal(std::string_view word) {
        // substr shortens the word at the end of the text, so "tru" simply compares unequal to
        // "true".
        if (text_.substr(at_, word.size()) != word) return fail("bad literal");
        at_ += word.size();
        return true;
    }

    // depth is the number of containers already open around this value.
    bool value(std::size_t depth) {
        if (!more()) return fail("ends where a value was due");
        switch (peek()) {
        case '{':
        case '[':
            // With a limit of 200, the 200th nested container is read and the 201st refused. This
            // also bounds the recursion between value() and container().
            if (depth == deepest_) return fail("nested too deeply");
            return container(depth + 1);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            // Anything else lands here, whitespace included, and fails in number() because it
            // starts no digit.
            return number();
        }
    }

    bool container(std::size_t depth) {
        const bool object = peek() == '{';
        const char close = object ? '}' : ']';
        ++at_;
        // The empty container is accepted only here, before the loop. After a comma a member or
        // value is required, so "[1,]" fails at the bracket.
        if (more() && peek() == close) return ++at_, true;
        for (;;) {
            if (object) {
                if (!more() || peek() != '"') return fail("a member's name is not a string");
                if (!string()) return false;
                if (!more() || peek() != ':') return fail("no colon after a member's name");
                ++at_;
            }
            if (!value(depth)) return false;
            if (!more()) return fail("ends inside a container");
            if (peek() == ',') {
                ++at_;
                continue;
            }
            if (peek() == close) return ++at_, true;
            return fail("neither a comma nor the container's end");
        }
    }

    static bool hex(unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool string() {
        // Skips the opening quote, which the caller has already seen.
        ++at_;
        while (more()) {
            const unsigned char c = peek();
            if (c == '"') return ++at_, true;
            if (c < 0x20) return fail("a raw control character in a string");
            if (c == '\\') {
                ++at_;
                if (!more()) break;
                const unsigned char e = peek();
                if (e == 'u') {
                    // The cursor is on the u, so the digits are at offsets 1 to 4; the bound is
                    // tested before each one is read. The step of 5 then covers the u and its
                    // digits.
                    for (int i = 1; i <= 4; ++i)
                        if (at_ + i >= text_.size() || !hex(static_cast<unsigned char>(text_[at_ + i])))
                            return fail("a bad \\u escape");
                    at_ += 5;
                    continue;
                }
                if (std::string_view("\"\\/bfnrt").find(static_cast<char>(e)) == std::string_view::npos)
                    return fail("a bad escape");
                ++at_;
                continue;
            }
            if (c < 0x80) {
                ++at_;
                continue;
            }
            if (!utf8_sequence()) return fail("invalid UTF-8 in a string");
        }
        return fail("a string without its end");
    }

    bool utf8_sequence() {
        const unsigned char lead = peek();
        std::size_t n;
        // These limits apply to the second byte alone. Raising low after E0 and F0 refuses
        // overlong forms; lowering high refuses surrogates after ED and code points above U+10FFFF
        // after F4. So ED A0 80 fails at A0.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) n = 2;
        else if (lead >= 0xE0 && lead <= 0xEF) n = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        else if (lead >= 0xF0 && lead <= 0xF4) n = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        else return false;
        if (at_ + n > text_.size()) return false;
        for (std::size_t i = 1; i < n; ++i) {
            const auto c = static_cast<unsigned char>(text_[at_ + i]);
            if (i == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF)) return false;
        }
        at_ += n;
        return true;
    }

    bool digits() {
        const std::size_t from = at_;
        while (more() && peek() >= '0' && peek() <= '9') ++at_;
        // False when no digit was there, which lets number() refuse "-", "1." and "1e".
        return at_ > from;
    }

    bool number() {
        if (more() && peek() == '-') ++at_;
        if (!more()) return fail("a bad number");
        if (peek() == '0') {
            // A leading zero stands alone: in "01" the number ends after the 0, and the caller
            // finds the 1 where a comma, an end or nothing was due.
            ++at_;
        } else if (!digits()) {
            return fail("neither a value nor a number");
        }
        if (more() && peek() == '.') {
            ++at_;
            if (!digits()) return fail("a bad fraction");
        }
        if (more() && (peek() == 'e' || peek() == 'E')) {
            ++at_;
            if (more() && (peek() == '+' || peek() == '-')) ++at_;
            if (!digits()) return fail("a bad exponent");
        }
        return true;
    }

    std::string_view text_;
    std::size_t deepest_;
    // Never passes text_.size(), which keeps substr in literal() from throwing.
    std::size_t at_ = 0;
    std::string fault_;
};

}  // namespace harness
