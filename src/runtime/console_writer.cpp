#include "runtime/console_writer.hpp"

#include "runtime/cp437_glyphs.hpp"
#include "runtime/number_form.hpp"

namespace vornelix {

void ConsoleWriter::put_glyph(unsigned char byte) {
    if (wrap_pending()) new_line();
    out_.put(cp437_glyph(byte));
    ++column_;
}

bool ConsoleWriter::at_tab_stop() const {
    // A screen narrower than one tab stop has no stop after column 1 on its
    // lines: the line's end stands for it, or a TAB would write blanks for ever.
    return (column_ - 1) % 8 == 0 || (wrap_pending() && width_ < 8);
}

void ConsoleWriter::new_line() {
    // CR LF also resolves the terminal's own pending wrap, so a line of exactly
    // W characters leaves no empty row.
    out_.put("\r\n");
    column_ = 1;
}

void ConsoleWriter::move(Text sequence) {
    // A cursor motion ends a pending wrap with the cursor in column W; placing
    // it there explicitly clears the terminal's own wrap state too.
    if (wrap_pending()) {
        column_ = width_;
        const NumberText column = number_text(width_);  // " 80 ": sign, digits, blank
        out_.put("\x1b[");
        out_.put(column.text().substr(1, column.size - 2u));
        out_.put('G');
    }
    out_.put(sequence);
}

void ConsoleWriter::write_item(Text bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case 0x07:
            out_.put('\a');
            break;
        case 0x09:
            do put_glyph(' ');
            while (!at_tab_stop());
            break;
        case 0x0A:
        case 0x0D:
            new_line();
            break;
        case 0x0B:
            out_.put("\x1b[H");
            column_ = 1;
            break;
        case 0x0C:
            out_.put("\x1b[H\x1b[2J");
            column_ = 1;
            break;
        case 0x1C:
            move("");
            if (column_ < width_) {
                out_.put("\x1b[C");
                ++column_;
            }
            break;
        case 0x1D:
            move("");
            if (column_ > 1) {
                out_.put("\x1b[D");
                --column_;
            }
            break;
        case 0x1E:
            move("\x1b[A");
            break;
        case 0x1F:
            move("\x1b[B");
            break;
        default:
            put_glyph(byte);
            break;
        }
    }
    if (echo_.on()) echo_.echo(bytes);
}

void ConsoleWriter::write_system(Text bytes) {
    // Only the program's own texts come here (plain ASCII and CR LF).
    for (char c : bytes) {
        out_.put(c);
        if (c == '\r' || c == '\n')
            column_ = 1;
        else if (c >= ' ')
            column_ = wrap_pending() ? 2 : column_ + 1;
    }
}

}  // namespace vornelix
