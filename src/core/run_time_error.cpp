/*
 * Carries an error from the place that finds it to the text that reports it. raise_error throws
 * the number with its call site, and failure_location folds such a site into a segment and an
 * offset. error_report_text then joins the message, the fixed pieces and that address in a
 * fixed-size buffer, and error_report copies the result into a string.
 */
#include "core/run_time_error.hpp"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "core/number_form.hpp"

namespace vornelix {

namespace {

struct MessageEntry {
    int number;
    Text text;
};

constexpr MessageEntry message_table[] = {
    {error::illegal_function_call, "Illegal function call"},
    {error::overflow, "Overflow"},
    {error::out_of_memory, "Out of memory"},
    {error::device_timeout, "Device timeout"},
    {error::device_fault, "Device fault"},
    {error::out_of_paper, "Out of paper"},
    {error::bad_file_name_or_number, "Bad file name or number"},
    {error::file_not_found, "File not found"},
    {error::bad_file_mode, "Bad file mode"},
    {error::file_already_open, "File already open"},
    {error::device_io_error, "Device I/O error"},
    {error::disk_full, "Disk full"},
    {error::bad_record_number, "Bad record number"},
    {error::bad_file_name, "Bad file name"},
    {error::too_many_files, "Too many files"},
    {error::device_unavailable, "Device unavailable"},
    {error::permission_denied, "Permission denied"},
    {error::disk_not_ready, "Disk not ready"},
    {error::disk_media_error, "Disk-media error"},
    {error::path_file_access_error, "Path/File access error"},
    {error::path_not_found, "Path not found"},
    {error::unprintable, "Unprintable error"},
};

// The fixed pieces of the error report, in the order they are written.
constexpr Text piece_in = " in ";
constexpr Text piece_line = "line ";
constexpr Text piece_no_line_number = "No line number in ";
constexpr Text piece_module = "module ";
constexpr Text module_name = "VORNELIX";
constexpr Text piece_at_address = " at address ";

// Worked out from the table at compile time, so a longer message enters the size check below by
// itself.
constexpr std::size_t longest_error_text = [] {
    std::size_t longest = 0;
    for (const MessageEntry& entry : message_table) longest = std::max(longest, entry.text.size());
    return longest;
}();
// The append functions do not check for room; this sum is what keeps them inside `bytes`. A piece
// added to the report must be added here too. Each 2 is a line end, and 9 is the address: four
// digits, a colon and four digits.
static_assert(2 + longest_error_text + piece_in.size() + piece_line.size() +
                      piece_no_line_number.size() + piece_module.size() + module_name.size() +
                      piece_at_address.size() + 9 + 2 <=
                  sizeof ErrorReportText{}.bytes,
              "the longest error report fits its room");

void append(ErrorReportText& out, Text text) {
    text.copy(out.bytes + out.size, text.size());
    out.size += text.size();
}

void append_hex4(ErrorReportText& out, std::uint16_t value) {
    // Highest digit first, leading zeros kept. The shifted value still carries the digits above,
    // so this relies on hex_digit using the low four bits alone.
    for (int shift = 12; shift >= 0; shift -= 4) out.bytes[out.size++] = hex_digit(value >> shift);
}

}  // namespace

void raise_error(int number, CallSite where) { throw RunTimeError{number, where}; }

Text error_text(int number) {
    for (const MessageEntry& entry : message_table)
        if (entry.number == number) return entry.text;
    // This ends only because the table has an entry for error::unprintable; without it the call
    // would repeat forever.
    return error_text(error::unprintable);
}

ErrorReportText error_report_text(int number, FailureLocation location) {
    // Only `size` starts with a value; `bytes` is unset until the appends fill it, so nothing past
    // `size` may be read.
    ErrorReportText out;
    append(out, "\r\n");
    append(out, error_text(number));
    append(out, piece_in);
    append(out, piece_line);
    append(out, piece_no_line_number);
    append(out, piece_module);
    append(out, module_name);
    append(out, piece_at_address);
    append_hex4(out, location.segment);
    append(out, ":");
    append_hex4(out, location.offset);
    append(out, "\r\n");
    return out;
}

std::string error_report(int number, FailureLocation location) {
    // The temporary buffer lives until the end of this statement, long enough for the string to
    // copy it.
    return std::string(error_report_text(number, location).text());
}

FailureLocation failure_location(const CallSite& site) {
    // FNV-1a over the file's base name, line and column: stable across build
    // directories, distinct for distinct sites.
    std::string_view file = site.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;
    auto mix = [&hash](std::uint32_t byte) {
        // Xor before multiply is what makes this the 1a variant; the product wraps at 32 bits, as
        // the hash needs. Changing the order would change every reported address.
        hash ^= byte;
        hash *= 16777619u;
    };
    // The cast keeps a byte of 80h or more from being sign-extended into the upper bits.
    for (char c : file) mix(static_cast<unsigned char>(c));
    // Each number goes in as four bytes, lowest first, so the result does not depend on the host's
    // byte order.
    for (std::uint32_t value : {site.line(), site.column()})
        for (int shift = 0; shift < 32; shift += 8) mix((value >> shift) & 0xFF);
    // A hash of 12345678h is reported as 1234:5678.
    return {static_cast<std::uint16_t>(hash >> 16), static_cast<std::uint16_t>(hash & 0xFFFF)};
}

}  // namespace vornelix
