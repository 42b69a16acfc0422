#include "output/console_writer.hpp"

#include "output/cp437_glyphs.hpp"

namespace vornelix {

void ConsoleWriter::put_glyph(unsigned char byte) {
    if (wrap_pending()) new_line();
    const Text glyph = cp437_glyph(byte);
    if (ascii_only_ && static_cast<unsigned char>(glyph[0]) >= 0x80)
        out_.put('?');
    else
        out_.put(glyph);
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

void ConsoleWriter::write_item(Text bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Only the layout bytes act, and they only move forward: every other
        // byte, the bell, form feed and cursor bytes included, is a glyph, so
        // no file can ring, clear the screen or overwrite what is shown.
        switch (byte) {
        case 0x09:
            do put_glyph(' ');
            while (!at_tab_stop());
            break;
        case 0x0A:
        case 0x0D:
            new_line();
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

void ConsoleWriter::end_open_line() {
    if (column_ != 1) new_line();
}

}  // namespace vornelix
