#include "runtime/redirected_writer.hpp"

#include <array>

namespace vornelix {

namespace {

enum class ByteKind : unsigned char { ordinary, nul, new_line, column_reset, tab };

constexpr std::array<ByteKind, 256> byte_kinds = [] {
    std::array<ByteKind, 256> kinds{};
    kinds[0x00] = ByteKind::nul;           // written as nothing
    kinds[0x0A] = ByteKind::new_line;      // LF and CR both become CR LF
    kinds[0x0D] = ByteKind::new_line;
    kinds[0x0B] = ByteKind::column_reset;  // written, column back to 1
    kinds[0x0C] = ByteKind::column_reset;
    kinds[0x09] = ByteKind::tab;           // written, column to the next tab stop
    return kinds;
}();

}  // namespace

void RedirectedWriter::write_item(Text bytes) {
    for (char byte : bytes) {
        switch (byte_kinds[static_cast<unsigned char>(byte)]) {
        case ByteKind::ordinary:
            out_.put(byte);
            ++column_;
            break;
        case ByteKind::nul:
            break;
        case ByteKind::new_line:
            line_end();
            break;
        case ByteKind::column_reset:
            out_.put(byte);
            column_ = 1;
            break;
        case ByteKind::tab:
            out_.put(byte);
            column_ = (column_ - 1) / 8 * 8 + 9;
            break;
        }
    }
}

}  // namespace vornelix
