/*
 * Runs one view over each named file in turn, with a single sink and buffer shared by them all.
 * The break handler is set up first, then the output is opened, and after each view the buffer is
 * written out before that file's failure is told. A file that cannot be read does not stop the
 * loop; a break, a lost output or exhausted memory does.
 */
#include "app/file_view_command.hpp"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "app/finished_units.hpp"
#include "app/standard_error.hpp"
#include "app/standard_streams.hpp"
#include "core/ending.hpp"
#include "core/run_time_error.hpp"
#include "output/fd_sink.hpp"
#include "output/output_buffer.hpp"
#include "output/output_failure.hpp"

namespace vornelix {

int run_file_view_command(int argc, const char* const* argv, const FileViewCommand& command) {
    // argv[1] is the option itself, so the first file is argv[2].
    if (argc < 3) {
        tell_on_standard_error(command.usage);
        return command.usage_status;
    }
    const BreakNotice& breaks = end_on_break_keeping_finished_units();
    constexpr int break_status = exit_status({EndingReason::user_break});
    int status = 0;
    // The file whose output a failed write belongs to, for its line.
    std::string_view path;
    ReportDescriptor output_descriptor{STDOUT_FILENO, false};
    try {
        output_descriptor = open_report_descriptor();
    } catch (const std::system_error&) {
        // No descriptor free: standard output as it was given.
    }
    try {
        const std::unique_ptr<FdSink> standard_output = standard_output_sink(output_descriptor, breaks);
        const BufferedOutput output = buffered_output(output_descriptor.fd, *standard_output);
        OutputBuffer& buffer = *output.buffer;
        for (int i = 2; i < argc; ++i) {
            path = argv[i];
            const FileViewEnd end = command.view(std::string(path), buffer, STDOUT_FILENO);
            // Each file's output reaches its reader once it is whole.
            const bool written = write_finished_units(buffer);
            if (end.read_whole) {
                // The highest status wins: files asking for 0, 1 and 0 end the run with 1.
                status = std::max(status, end.status);
            } else {
                // This replaces the status instead of taking the maximum, so unreadable_status
                // must be no lower than any status the view can ask for. With --check, 1 becomes 2
                // and a later 1 leaves it at 2.
                status = command.unreadable_status;
                if (end.input_is_output)
                    tell_input_is_output(path);
                else
                    tell_error_on_standard_error(path, end.error_number);
            }
            if (!written) return break_status;
        }
    } catch (const DeviceFailure& failure) {
        tell_error_on_standard_error(path, failure.number);
        return exit_status({EndingReason::run_time_error, failure.number});
    } catch (const ReaderGone&) {
        return exit_status({EndingReason::reader_gone});
    } catch (const std::bad_alloc&) {
        return error::out_of_memory;
    }
    return status;
}

}  // namespace vornelix
