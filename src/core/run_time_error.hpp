// Run-time errors: every failure of the program is one numbered error, raised
// where it is found and unwound to the edge of the report engine.
#pragma once

#include <cstdint>
#include <string>

#include "core/call_site.hpp"
#include "core/file_fields.hpp"

namespace vornelix {

namespace error {
inline constexpr int illegal_function_call = 5;
inline constexpr int overflow = 6;
inline constexpr int out_of_memory = 7;
inline constexpr int device_timeout = 24;
inline constexpr int device_fault = 25;
inline constexpr int out_of_paper = 27;
inline constexpr int bad_file_name_or_number = 52;
inline constexpr int file_not_found = 53;
inline constexpr int bad_file_mode = 54;
inline constexpr int file_already_open = 55;
inline constexpr int device_io_error = 57;
inline constexpr int disk_full = 61;
inline constexpr int bad_record_number = 63;
inline constexpr int bad_file_name = 64;
inline constexpr int too_many_files = 67;
inline constexpr int device_unavailable = 68;
inline constexpr int permission_denied = 70;
inline constexpr int disk_not_ready = 71;
inline constexpr int disk_media_error = 72;
inline constexpr int path_file_access_error = 75;
inline constexpr int path_not_found = 76;
inline constexpr int unprintable = 255;
}  // namespace error

struct RunTimeError {
    int number;
    CallSite where;
};

[[noreturn]] void raise_error(int number, CallSite where = CallSite::current());

// The text of an error number; numbers without one read "Unprintable error".
Text error_text(int number);

// The whole error report as written to standard output: a line end, the text,
// the fixed pieces, the module name, the location and a line end.
std::string error_report(int number, FailureLocation location);

// The same report in a room of its own, for the ending of a run: nothing is
// allocated, as memory may be what ran out.
struct ErrorReportText {
    char bytes[128];
    std::size_t size = 0;
    Text text() const { return Text(bytes, size); }
};
ErrorReportText error_report_text(int number, FailureLocation location);

// LONG additions of the report generator, checked for signed overflow (error 6,
// located at the addition).
inline std::int32_t checked_add(std::int32_t a, std::int32_t b,
                                CallSite where = CallSite::current()) {
    std::int32_t sum;
    if (__builtin_add_overflow(a, b, &sum)) raise_error(error::overflow, where);
    return sum;
}

// The same for a file position, which may count as far as `largest`: a LONG's
// reach, or further in a file larger than that.
inline std::int64_t checked_add(std::int64_t a, std::int64_t b, std::int64_t largest,
                                CallSite where = CallSite::current()) {
    std::int64_t sum;
    if (__builtin_add_overflow(a, b, &sum) || sum > largest) raise_error(error::overflow, where);
    return sum;
}

}  // namespace vornelix
