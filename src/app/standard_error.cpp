#include "app/standard_error.hpp"

#include <cerrno>
#include <cstdint>
#include <new>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "core/locale_charset.hpp"
#include "core/quoted_name.hpp"
#include "core/run_time_error.hpp"
#include "output/fd_sink.hpp"
#include "output/output_failure.hpp"

namespace vornelix {

namespace {

// A name or an id as the lines show it. Its valid UTF-8 stays only where the
// locale reads UTF-8, which is found at the first line: nothing else in the
// program looks at the locale, so nothing runs beside the look.
std::string shown(std::string_view name) {
    static const bool utf8 = locale_is_utf8();
    return quoted_name(name, utf8);
}

std::string count_of(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A chunk as a warning names it; its id is quoted as a name is.
std::string chunk_named(const ChunkSeen& chunk) {
    return "chunk " + shown(field_text(chunk.id)) + " at offset " +
           std::to_string(chunk.header_offset) + " (length " + std::to_string(chunk.length) + ")";
}

std::string error_line(std::string_view shown_name, int number) {
    return "vornelix: " + std::string(shown_name) + ": " + std::string(error_text(number)) +
           " (error " + std::to_string(number) + ")\n";
}

}  // namespace

void write_quietly(int fd, Text bytes) {
    try {
        FdSink(fd).write(bytes);
    } catch (const DeviceFailure&) {
    } catch (const ReaderGone&) {
    }
}

void tell_on_standard_error(std::string_view lines) {
    pollfd error_output{STDERR_FILENO, POLLOUT, 0};
    int ready;
    while ((ready = ::poll(&error_output, 1, 100)) < 0 && errno == EINTR) {
    }
    if (ready != 1 || !(error_output.revents & POLLOUT)) return;
    write_quietly(STDERR_FILENO, lines);
}

void tell_error_on_standard_error(std::string_view typed_name, int number) {
    try {
        tell_on_standard_error(error_line(shown(typed_name), number));
    } catch (const std::bad_alloc&) {
    }
}

std::string report_error_lines(const FileName& name, int arguments, int number) {
    std::string lines = error_line(
        shown(name.typed) + (name.is_default ? " (the default name)" : ""), number);
    if (number != error::file_not_found && number != error::path_not_found) return lines;
    if (arguments > 1) lines += "vornelix: the report reads one file; --json and --check take several\n";
    if (name.typed.starts_with('-')) lines += "vornelix: try --help\n";
    return lines;
}

void tell_report_error_on_standard_error(const FileName& name, int arguments, int number) {
    try {
        tell_on_standard_error(report_error_lines(name, arguments, number));
    } catch (const std::bad_alloc&) {
    }
}

void tell_input_is_output(std::string_view typed_name) {
    try {
        tell_on_standard_error("vornelix: " + shown(typed_name) + ": input file is output file\n");
    } catch (const std::bad_alloc&) {
    }
}

void tell_damage_on_standard_error(std::string_view typed_name, const WalkFindings& found) {
    const std::int64_t size = found.file_size();
    std::vector<std::string> texts;
    if (const auto& chunk = found.first_past_end()) {
        const std::int64_t missing = chunk->header_offset + 8 + chunk->length - size;
        texts.push_back(chunk_named(*chunk) + " runs past the end of the file, " +
                        count_of(missing, "byte", "bytes") + " missing; " +
                        count_of(found.chunks_past_end(), "chunk runs", "chunks run") +
                        " past the end");
    }
    if (const auto& offset = found.cut_header())
        texts.push_back("the file ends inside the chunk header at offset " +
                        std::to_string(*offset) + ", " +
                        count_of(size - *offset, "byte", "bytes") + " into it");
    if (const auto& chunk = found.stopped_at())
        texts.push_back("the walk stopped after " + chunk_named(*chunk) + " and left " +
                        count_of(size - chunk->header_offset - 8, "byte", "bytes") +
                        " of the file unread");
    if (texts.empty()) return;
    std::string lines;
    for (const std::string& text : texts)
        lines += "vornelix: " + shown(typed_name) + ": warning: " + text + "\n";
    tell_on_standard_error(lines);
}

}  // namespace vornelix
