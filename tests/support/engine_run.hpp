// The report engine run in-process, set up as the program sets it up: an
// input file of the test's, either byte writer at any line width, onto any
// sink. Free of the test framework, so that the fuzzer uses it too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "output/byte_sink.hpp"
#include "output/line_writer.hpp"
#include "report/run_report.hpp"
#include "run_result.hpp"

namespace harness {

enum class WriterKind { redirected, console };

struct EngineOptions {
    WriterKind writer = WriterKind::redirected;
    int width = 80;
    bool break_requested = false;  // a break already asked for when the run starts
    // How the redirected writer takes a line that nothing can act on: whole,
    // straight into the output buffer, as the program runs it; or item by item.
    vornelix::LineCommit commit = vornelix::LineCommit::whole_when_plain;
    // Stands between the byte writer and the report output, when given.
    std::function<std::unique_ptr<vornelix::LineWriter>(vornelix::LineWriter&)> around_writer;
    // The output buffer drains at this many bytes (0: its whole capacity).
    std::size_t drain_size = 0;
    // Given the run's break watch before the walk starts (a test's own poster
    // of requests), and told when the run has ended, while the watch is still
    // there (the poster stops).
    std::function<void(vornelix::BreakWatch&)> keys_ready;
    std::function<void()> run_ended;
};

// Input files under the name `name`: the bytes as a file in memory; the
// bytes down a pipe (a stream: read in order, its seeks served by reading on
// or from the bytes kept; they must fit into a pipe, at most 1 MiB); a descriptor of the
// test's, which each open duplicates, so that it shares its position with the
// run. A file on disk is the engine's own ReportInput{file_name_from_tail(path)}.
vornelix::ReportInput memory_input(std::string_view bytes, std::string_view name = "input.avi");
vornelix::ReportInput pipe_input(std::string_view bytes, std::string_view name = "input.avi");
vornelix::ReportInput descriptor_input(int fd, vornelix::InputKind kind,
                                       std::string_view name = "input.avi");

// The whole run through `out`, in a session of its own, to its ending.
vornelix::Ending run_report_in_own_session(const vornelix::ReportInput& input,
                                           vornelix::ReportOutput& out, vornelix::BreakWatch& keys);
// The whole run onto `sink`, to its ending.
vornelix::Ending run_engine(const vornelix::ReportInput& input, vornelix::ByteSink& sink,
                            const EngineOptions& options = {});

// The same with the output captured.
RunResult report_of(const vornelix::ReportInput& input, const EngineOptions& options = {});

// The whole report of these bytes as the input file, output redirected, at
// line width `width`.
RunResult report_of_bytes(std::string_view bytes, int width = 80);

}  // namespace harness
