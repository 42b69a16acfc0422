// libFuzzer target: the fuzzer's bytes are the input file, and the whole
// report runs on them in-process, once through the redirected writer and once
// through the console writer, at a line width picked by the input's length.
//
// The report of a file is bounded by the file's size (report_output_bound): an
// index that promises a hundred million entries ends where the file does. A
// run is stopped at that bound, and a run that reaches it is a fault.
//
// Beyond the sanitizers, every run must end as the program ends (closing lines
// or its error report), no item may put out more than its bound (a writer
// looping on one item), the console output must hold no byte of the file raw,
// both writers must end the walk alike, the redirected report whose lines go
// whole into the output buffer where they can must be the one written item by
// item (the two ways a line is committed, byte for byte), and the report of
// the bytes read from a pipe must be the file's. The same bytes then go through the JSON reader, whose
// document must be one valid JSON line (checked by the tests' own small
// reader) of a size bounded by the input's. A run that fails aborts, which
// the fuzzer reports as a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hostile_run.hpp"
#include "json_check.hpp"
#include "json_run.hpp"

namespace {

// Terminal widths, from the narrowest a terminal can report on.
constexpr int line_widths[] = {80, 40, 1, 2, 7, 8, 9, 79, 132, 1000};

[[noreturn]] void fail(const harness::HostileRun& run, const std::string& fault) {
    std::fprintf(stderr, "%s writer, width %d: %s\n",
                 run.kind == harness::WriterKind::console ? "console" : "redirected", run.width,
                 fault.c_str());
    std::abort();
}

void check(const harness::HostileRun& run) {
    std::string fault = run.capped ? "a report past its bound" : harness::ending_fault(run);
    if (fault.empty() && run.kind == harness::WriterKind::console)
        fault = harness::raw_byte_fault(run.output, run.capped);
    if (!fault.empty()) fail(run, fault);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int width = line_widths[size % std::size(line_widths)];
    const std::size_t output_cap = harness::report_output_bound(size);
    const harness::HostileRun redirected =
        harness::run_hostile(bytes, harness::WriterKind::redirected, width, output_cap);
    check(redirected);
    const harness::HostileRun in_place = harness::run_in_place(bytes, width, output_cap);
    if (const std::string fault = harness::in_place_fault(redirected, in_place); !fault.empty())
        fail(in_place, fault);
    const harness::HostileRun piped = harness::run_through_pipe(bytes, width, output_cap);
    if (const std::string fault = harness::piped_fault(in_place, piped); !fault.empty())
        fail(piped, fault);
    const harness::HostileRun console =
        harness::run_hostile(bytes, harness::WriterKind::console, width, output_cap);
    check(console);
    // The writer changes how the report looks, never how the walk ends.
    if (redirected.ending.reason != console.ending.reason ||
        redirected.ending.error_number != console.ending.error_number)
        fail(console, "ends otherwise than the redirected report");

    const harness::JsonRun json = harness::json_of_bytes(bytes);
    std::string fault = harness::JsonCheck::fault_of_line(json.document);
    if (fault.empty() && !json.end.read_whole) fault = "a file in memory was not read whole";
    if (fault.empty() && json.document.size() > 64 * size + 4096) fault = "a document past its bound";
    if (!fault.empty()) {
        std::fprintf(stderr, "JSON document: %s\n", fault.c_str());
        std::abort();
    }

    // --check: read whole, its lines bounded, its verdict the last line.
    const harness::CheckRun checked = harness::check_of_bytes(bytes);
    if (!checked.end.read_whole) fault = "a file in memory was not checked whole";
    else if (checked.text.size() > 64 * 1024 + 64 * size + 4096) fault = "a check past its bound";
    else if (!checked.text.ends_with(checked.end.sound ? ": sound\n" : "s\n") &&
             !checked.text.ends_with("error\n") && !checked.text.ends_with("warning\n"))
        fault = "a check without its verdict";
    if (!fault.empty()) {
        std::fprintf(stderr, "--check: %s\n", fault.c_str());
        std::abort();
    }
    return 0;
}
