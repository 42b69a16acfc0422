#include "runtime/redirected_writer.hpp"

#include <array>
#include <cstddef>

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

// The length of the leading run of bytes that are written as they are and
// each move the column by one.
std::size_t ordinary_run(Text bytes) {
    std::size_t run = 0;
    while (run < bytes.size() &&
           byte_kinds[static_cast<unsigned char>(bytes[run])] == ByteKind::ordinary)
        ++run;
    return run;
}

}  // namespace

void RedirectedWriter::write_item(Text bytes) {
    // Labels and numbers are all ordinary bytes: one copy, one column update.
    while (!bytes.empty()) {
        const std::size_t run = ordinary_run(bytes);
        out_.put(bytes.substr(0, run));
        column_ += static_cast<int>(run);
        if (run == bytes.size()) return;
        write_special(bytes[run]);
        bytes.remove_prefix(run + 1);
    }
}

void RedirectedWriter::write_special(char byte) {
    switch (byte_kinds[static_cast<unsigned char>(byte)]) {
    case ByteKind::ordinary:  // taken by the run above; kept for the table's sake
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

}  // namespace vornelix
