#include "app/standard_error.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <poll.h>
#include <unistd.h>
#include <vector>

#include "avi/finding_codes.hpp"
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

std::string error_line(std::string_view shown_name, int number) {
    return "vornelix: " + std::string(shown_name) + ": " + std::string(error_text(number)) +
           " (error " + std::to_string(number) + ")\n";
}

}  // namespace

// Only these two failures are swallowed; any other exception still reaches the caller.
void write_quietly(int fd, Text bytes) {
    try {
        FdSink(fd).write(bytes);
    } catch (const DeviceFailure&) {
    } catch (const ReaderGone&) {
    }
}

void tell_on_standard_error(std::string_view lines) {
    pollfd error_output{STDERR_FILENO, POLLOUT, 0};
    // Waits at most 100 ms for room; an interrupting signal starts that wait again.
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

bool has_warning_to_tell(const FileFindings& found) {
    for (const FindingCodeRow& row : finding_codes)
        if (row.severity == Severity::error && found.tally(row.code).found > 0) return true;
    return false;
}

std::string findings_lines(std::string_view typed_name, const FileFindings& found) {
    // Nothing to tell leaves the locale unlooked at: a short report's start-up.
    if (!has_warning_to_tell(found)) return {};
    const std::string prefix = "vornelix: " + shown(typed_name) + ": ";
    const std::vector<Finding> held = found.in_offset_order();
    // Each code's line, in the order of their first offsets.
    std::vector<std::pair<std::uint64_t, std::string>> told_lines;
    std::uint64_t told = 0;
    for (const FindingCodeRow& row : finding_codes) {
        const CodeTally& tally = found.tally(row.code);
        if (row.severity != Severity::error || tally.found == 0) continue;
        // The first held finding of the code tells its words; past the
        // listed ones, the code's meaning does.
        std::string text(row.meaning);
        for (const Finding& finding : held)
            if (finding.code == row.code) {
                text = finding.text;
                break;
            }
        told_lines.emplace_back(
            tally.first_offset,
            prefix + "warning: offset " + std::to_string(tally.first_offset) + ": " + text + " [" +
                std::string(row.name) +
                (tally.found > 1 ? ", " + std::to_string(tally.found) + " in all" : "") + "]\n");
        told += tally.found;
    }
    std::stable_sort(told_lines.begin(), told_lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string lines;
    for (const auto& [offset, line] : told_lines) lines += line;
    if (told > 0 && found.total() > told)
        lines += prefix + "(vornelix --check " + shown(typed_name) + " tells all)\n";
    return lines;
}

void tell_findings_on_standard_error(std::string_view typed_name, const FileFindings& found) {
    const std::string lines = findings_lines(typed_name, found);
    if (!lines.empty()) tell_on_standard_error(lines);
}

}  // namespace vornelix
