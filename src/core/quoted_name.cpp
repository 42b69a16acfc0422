/*
 * Renders a name of arbitrary bytes as a single shell word that shows no raw control bytes. A name
 * of plain characters comes back unchanged; any other is built from '...' stretches for printable
 * text and $'...' stretches for escaped bytes, set side by side so that the shell joins them. Both
 * passes of quoted_name use the same test for printable UTF-8, which accepts nothing when `utf8`
 * is false, so bytes from 128 up are then escaped.
 */
#include "core/quoted_name.hpp"

#include <cstddef>

namespace vornelix {
namespace {

// Characters that need no quotes. Space, quotes, `$`, `*`, `~` and other ASCII outside this set
// make the whole name quoted.
bool is_plain_ascii(unsigned char byte) {
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9'))
        return true;
    switch (byte) {
        case '%': case '+': case ',': case '-': case '.': case '/':
        case ':': case '=': case '@': case '_': case '^':
            return true;
        default:
            return false;
    }
}

// The length of the valid UTF-8 sequence of a printable character at `at`
// (beyond ASCII, not a C1 control), or 0.
std::size_t printable_utf8_length(std::string_view name, std::size_t at) {
    // Reads without a bounds check: `at` must lie inside the name, and later bytes are read only
    // after continuation() has found them there.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(name[at + i]); };
    const auto continuation = [&](std::size_t i) {
        return at + i < name.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code = 0;
    // C0 and C1 could only begin overlong forms, and F5 upwards only code points past U+10FFFF; 80
    // to BF never begin a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (!continuation(i)) return 0;
        code = code << 6 | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates, code points past U+10FFFF and C1 controls.
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // `least` is indexed by length: E0 80 AF decodes to 0x2F, below the 0x800 that three bytes
    // must reach, so it is rejected.
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
        (code >= 0x80 && code <= 0x9F))
        return 0;
    return length;
}

void append_escape(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\a': out += "\\a"; return;
        case '\b': out += "\\b"; return;
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\v': out += "\\v"; return;
        case '\f': out += "\\f"; return;
        case '\r': out += "\\r"; return;
        default:
            // Three octal digits, the first at most 3: byte 27 gives \033 and 255 gives \377.
            // Quotes and backslashes need no case here, since the caller passes no printable
            // ASCII.
            out += '\\';
            out += static_cast<char>('0' + (byte >> 6));
            out += static_cast<char>('0' + ((byte >> 3) & 7));
            out += static_cast<char>('0' + (byte & 7));
    }
}

}  // namespace

std::string quoted_name(std::string_view name, bool utf8) {
    const auto printable_length = [&](std::size_t at) {
        return utf8 ? printable_utf8_length(name, at) : 0;
    };
    // An empty name is not plain, as it would vanish from the line; it comes out as ''.
    bool plain = !name.empty();
    for (std::size_t at = 0; plain && at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (is_plain_ascii(byte)) {
            ++at;
        } else if (const std::size_t length = printable_length(at)) {
            at += length;
        } else {
            plain = false;
        }
    }
    if (plain) return std::string(name);

    // The quote is opened before the first byte is seen, so a name that starts with a control byte
    // begins with an empty pair: a lone newline gives ''$'\n'.
    std::string out = "'";
    bool quoted = true;  // inside '...'
    const auto enter_quotes = [&] {
        if (!quoted) out += '\'';
        quoted = true;
    };
    for (std::size_t at = 0; at < name.size();) {
        const auto byte = static_cast<unsigned char>(name[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            enter_quotes();
            // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
            // written and the quote reopened: it's becomes 'it'\''s'. `quoted` stays true
            // throughout.
            if (byte == '\'')
                out += "'\\''";
            else
                out += static_cast<char>(byte);
            ++at;
        } else if (const std::size_t length = printable_length(at)) {
            enter_quotes();
            out.append(name.substr(at, length));
            at += length;
        } else {
            // A run of bytes that must not reach the terminal as they are.
            if (quoted) out += '\'';
            // The '...' stretch has just been closed; the next printable byte reopens it through
            // enter_quotes, so a, tab, b gives 'a'$'\t''b'.
            quoted = false;
            out += "$'";
            while (at < name.size()) {
                const auto raw = static_cast<unsigned char>(name[at]);
                // Stops at just what the two branches above accept. The first byte has already
                // failed both tests, so each run takes at least one byte and the outer loop moves
                // on.
                if ((raw >= 0x20 && raw < 0x7F) || printable_length(at)) break;
                append_escape(out, raw);
                ++at;
            }
            out += '\'';
        }
    }
    // A name that ends in an escaped run has closed its own quote already.
    if (quoted) out += '\'';
    return out;
}

}  // namespace vornelix
