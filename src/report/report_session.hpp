// What the walk and its reporters share while a report runs: the records read
// so far, the output, the input file and the user's key requests.
#pragma once

#include <cstdint>

#include "runtime/binary_file.hpp"
#include "runtime/break_watch.hpp"
#include "runtime/report_output.hpp"
#include "runtime/text.hpp"

namespace vornelix {

// The first 12 bytes of the file.
struct RiffHeader {
    FourCC signature;  // "RIFF" in a RIFF file
    Long length;       // length of the RIFF body
    FourCC form_type;  // "AVI " in an AVI file
};
static_assert(sizeof(RiffHeader) == 12);

// The 8 bytes before every chunk body.
struct ChunkHeader {
    FourCC id;
    Long length;  // of the body, signed
};
static_assert(sizeof(ChunkHeader) == 8);

// What the walk does after a reporter returns.
enum class WalkNext { go_on, stop };

struct ReportSession {
    ReportOutput& out;
    BreakWatch& keys;
    BinaryFile file;

    ChunkHeader header{};
    std::int32_t header_start = 0;    // position() before the current header
    std::int32_t next_chunk_pos = 0;  // 1-based position of the byte after the body

    void check_break() { keys.check_break(); }
};

}  // namespace vornelix
