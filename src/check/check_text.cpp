/*
 * Checks one file and renders what was found as text lines, each starting with the quoted file
 * name. write_check_text has check_path fill a FileCheck, then writes the stream lines, the
 * findings, a count of those not listed and the verdict. Nothing goes to the output until
 * check_path has returned, so a file that fails halfway leaves no partial report. Run-time errors
 * and exhausted memory come back as a CheckEnd, while a ProgramEnd passes through to the caller.
 */
#include "check/check_text.hpp"

#include <new>

#include "check/stream_line.hpp"
#include "core/locale_charset.hpp"
#include "core/quoted_name.hpp"
#include "core/run_time_error.hpp"
#include "input/open_binary.hpp"
#include "input/walk_reader.hpp"

namespace vornelix {

namespace {

void put_line(OutputBuffer& out, const std::string& name, const std::string& rest) {
    out.put(Text(name));
    out.put(Text(rest));
    out.put('\n');
}

std::string count_of(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// A count of zero is left out: no errors and 2 warnings read "2 warnings", without a leading
// comma.
std::string verdict_of(const FileFindings& findings) {
    const std::uint64_t errors = findings.count(Severity::error);
    const std::uint64_t warnings = findings.count(Severity::warning);
    if (errors == 0 && warnings == 0) return "sound";
    std::string text;
    if (errors > 0) text = count_of(errors, "error", "errors");
    if (warnings > 0) text += (text.empty() ? "" : ", ") + count_of(warnings, "warning", "warnings");
    return text;
}

CheckEnd check_path(const std::string& path, FileCheck& check, int output_fd) {
    // Ids as the lines on standard error quote names.
    static const bool utf8 = locale_is_utf8();
    check.utf8 = utf8;
    try {
        WalkReader file(open_input(path, nullptr, CallSite::current()));
        // Asked after the open, as it needs the opened file, but before the reader is made. The
        // error number stays 0, so only input_is_output tells this refusal from a failure.
        if (file.is_output_file(output_fd)) return {false, 0, false, true};
        HeaderReaderOf<WalkReader> reader(file);
        check_file(reader, check);
    } catch (const RunTimeError& failure) {
        // `check` may already hold part of the results when the walk throws, so callers look at
        // read_whole before using it.
        return {false, failure.number, false};
    } catch (const std::bad_alloc&) {
        return {false, error::out_of_memory, false};
    }
    return {true, 0, check.findings.sound()};
}

CheckEnd write_check_text(const std::string& path, OutputBuffer& out, int output_fd) {
    FileCheck check;
    const CheckEnd end = check_path(path, check, output_fd);
    if (!end.read_whole) return end;
    // The name as the lines on standard error show it.
    static const bool utf8 = locale_is_utf8();
    const std::string name = quoted_name(path, utf8);
    for (std::size_t n = 0; n < check.streams.size(); ++n)
        put_line(out, name, ": stream " + std::to_string(n) + ": " + stream_line(check.streams[n]));
    for (const Finding& finding : check.findings.in_offset_order())
        put_line(out, name,
                 ":" + std::to_string(finding.offset) + ": " +
                     std::string(name_of(severity_of(finding.code))) + ": " + finding.text + " [" +
                     std::string(name_of(finding.code)) + "]");
    // The verb travels with the noun to agree with the count: "1 more finding is not listed", "3
    // more findings are not listed".
    if (const std::uint64_t more = check.findings.not_listed())
        put_line(out, name, ": " + count_of(more, "more finding is", "more findings are") + " not listed");
    put_line(out, name, ": " + verdict_of(check.findings));
    return end;
}

}  // namespace vornelix
