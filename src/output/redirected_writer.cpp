/*
 * Puts report items into the output buffer and keeps the column for the fit rule: ordinary items
 * in one copy, others byte by byte.
 */
#include "output/redirected_writer.hpp"

namespace vornelix {

void RedirectedWriter::write_item(Text bytes) {
    if (!redirected_bytes::all_ordinary(bytes)) return write_byte_by_byte(bytes);
    // Labels, numbers and nearly every id: one copy, one column update.
    out_.put_item(bytes);
    column_ += static_cast<int>(bytes.size());
}

void RedirectedWriter::write_byte_by_byte(Text bytes) {
    for (char byte : bytes) write_byte(byte);
}

void RedirectedWriter::write_byte(char byte) {
    using redirected_bytes::ByteKind;
    switch (redirected_bytes::byte_kinds[static_cast<unsigned char>(byte)]) {
    case ByteKind::ordinary:
        out_.put(byte);
        ++column_;
        break;
    case ByteKind::nul:
        break;
    case ByteKind::new_line:
        // The byte itself is not put; CR LF goes out instead.
        line_end();
        break;
    case ByteKind::column_reset:
        out_.put(byte);
        column_ = 1;
        break;
    case ByteKind::tab:
        out_.put(byte);
        // The next tab stop, columns counted from 1: 1 to 8 go to 9, 9 goes to 17.
        column_ = (column_ - 1) / 8 * 8 + 9;
        break;
    }
}

}  // namespace vornelix
