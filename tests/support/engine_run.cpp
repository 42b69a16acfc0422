/*
 * Builds report inputs from bytes or a descriptor and runs the report on them inside the calling
 * process. Each input keeps a descriptor open and hands out a duplicate per open. run_engine
 * stacks buffer, byte writer, optional wrapper and report output onto the sink, then runs a
 * session through them; report_of captures the text and turns the ending into an exit status.
 */
#include "engine_run.hpp"

#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#include "output/console_writer.hpp"
#include "output/output_buffer.hpp"
#include "output/redirected_writer.hpp"
#include "string_sink.hpp"

namespace harness {

namespace {

using namespace vornelix;

// write may accept only part of the bytes, so the loop continues with the rest.
void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) throw std::runtime_error("writing the input failed");
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The descriptor stays open as long as the input may be opened.
ReportInput input_owning(int fd, InputKind kind, std::string_view name) {
    // Copies of the ReportInput share this descriptor through the captured pointer; it is closed
    // when the last copy goes.
    const std::shared_ptr<const int> owned(new int(fd), [](const int* held) {
        ::close(*held);
        delete held;
    });
    return {file_name_from_tail(name), [owned, kind](const FileName&, CallSite, BreakWatch&) {
                // The duplicate has its own number but shares the file offset with the held
                // descriptor.
                return BinaryFile(::dup(*owned), kind);
            }};
}

}  // namespace

ReportInput memory_input(std::string_view bytes, std::string_view name) {
    const int fd = ::memfd_create("vornelix-input", MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    write_all(fd, bytes);
    return input_owning(fd, InputKind::regular_file, name);
}

ReportInput pipe_input(std::string_view bytes, std::string_view name) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // Room for all of it (up to the pipe's largest size): nothing writes later.
    if (bytes.size() > 65536 && ::fcntl(ends[1], F_SETPIPE_SZ, static_cast<int>(bytes.size())) < 0)
        throw std::runtime_error("the bytes do not fit into a pipe");
    // Nobody reads yet, so bytes beyond the pipe's capacity would block here for good. Closing the
    // write end afterwards lets the reader meet the end of the input.
    write_all(ends[1], bytes);
    ::close(ends[1]);
    return input_owning(ends[0], InputKind::stream, name);
}

ReportInput descriptor_input(int fd, InputKind kind, std::string_view name) {
    // input_owning closes the duplicate, so the caller's descriptor stays open and remains the
    // caller's to close.
    return input_owning(::dup(fd), kind, name);
}

Ending run_report_in_own_session(const ReportInput& input, ReportOutput& out, BreakWatch& keys) {
    ReportSession session(out, keys);
    return run_report(input, session);
}

Ending run_engine(const ReportInput& input, ByteSink& sink, const EngineOptions& options) {
    // Declared first and so destroyed last: the writers refer to the buffer, and it must outlive
    // them.
    OutputBuffer buffer(sink, options.drain_size ? options.drain_size : OutputBuffer::capacity);
    std::unique_ptr<LineWriter> writer;
    if (options.writer == WriterKind::console)
        writer = std::make_unique<ConsoleWriter>(buffer, options.width);
    else
        writer = std::make_unique<RedirectedWriter>(buffer, options.commit);
    const std::unique_ptr<LineWriter> around =
        options.around_writer ? options.around_writer(*writer) : nullptr;
    ReportOutput out(around ? *around : *writer, options.width);
    BreakWatch keys;
    // Posted before the session exists, so the request is already waiting when the report starts.
    if (options.break_requested) keys.post({.break_run = true});
    if (options.keys_ready) options.keys_ready(keys);
    const Ending ending = run_report_in_own_session(input, out, keys);
    if (options.run_ended) options.run_ended();
    return ending;
}

RunResult report_of(const ReportInput& input, const EngineOptions& options) {
    StringSink sink;
    const Ending ending = run_engine(input, sink, options);
    // The buffer died when run_engine returned, so its last bytes are in the sink by now.
    return {exit_status(ending), sink.bytes(), {}};
}

RunResult report_of_bytes(std::string_view bytes, int width) {
    return report_of(memory_input(bytes), {.width = width});
}

}  // namespace harness
