// One run of the whole report in-process on hostile bytes, with its output
// capped, and the checks every such run must pass: it ended as the program
// ends (closing lines or an error report), no item of the report ran away, and
// on the console no byte of the file reached the terminal raw. Used by the
// hostile-input tests and the fuzzer alike, so it stays free of the test
// framework.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/ending.hpp"
#include "engine_run.hpp"

namespace harness {

struct HostileRun {
    WriterKind kind = WriterKind::redirected;
    int width = 80;
    vornelix::Ending ending;
    bool capped = false;  // stopped at the output cap: a normal end for these runs
    std::optional<std::size_t> runaway_item;  // the size of an item that put out too much
    std::string output;                       // empty unless kept
};

// A report whose output passes this many bytes is stopped there.
inline constexpr std::size_t hostile_output_cap = 16u << 20;

// The most the report of a file of `size` bytes puts out through either
// writer. The densest file is a run of empty main or stream headers, each
// reported as a whole record read from the bytes after it: about 70 bytes a
// byte redirected, 180 on a console one column wide.
constexpr std::size_t report_output_bound(std::size_t size) { return 256 * size + 4096; }

// The report of `bytes` as the input file, through the writer of `kind` at
// line width `width`, every line item by item, each item put out at once.
HostileRun run_hostile(std::string_view bytes, WriterKind kind, int width = 80,
                       std::size_t cap = hostile_output_cap, bool keep_output = true);

// The same report through the redirected writer alone, as the program runs it:
// a line that nothing can act on goes whole, straight into the output buffer,
// which drains at `drain_size` bytes. Nothing holds its items to a bound.
HostileRun run_in_place(std::string_view bytes, int width = 80,
                        std::size_t cap = hostile_output_cap, std::size_t drain_size = 4096);

// Empty when the report of whole lines is the one written item by item
// (the same bytes and the same ending); otherwise what differs.
std::string in_place_fault(const HostileRun& item_by_item, const HostileRun& in_place);

// The report of `bytes` read from a pipe, as the program writes it.
HostileRun run_through_pipe(std::string_view bytes, int width = 80,
                            std::size_t cap = hostile_output_cap);

// Empty when the report through a pipe is the file's (the same bytes and
// the same ending); otherwise what differs.
std::string piped_fault(const HostileRun& from_file, const HostileRun& through_pipe);

// Empty when the run ended as the program ends: the closing lines after the
// normal end (on the console only where they fit on a line), the error report
// of its number after a run-time error, or the cap; otherwise what is wrong.
std::string ending_fault(const HostileRun& run);

// Empty when console output holds no control byte but CR and LF (no ESC, no
// BEL) and every byte from 80h up belongs to a whole UTF-8 glyph that is no C1
// control; otherwise the first stray byte and its offset. Output cut short at
// the cap may end inside a glyph.
std::string raw_byte_fault(std::string_view console_output, bool cut_short = false);

}  // namespace harness
