#include "app/check_command.hpp"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <unistd.h>

#include "app/filter_signals.hpp"
#include "app/standard_error.hpp"
#include "check/check_text.hpp"
#include "core/ending.hpp"
#include "core/run_time_error.hpp"
#include "output/fd_sink.hpp"
#include "output/output_buffer.hpp"
#include "output/output_failure.hpp"

namespace vornelix {

namespace {

constexpr int defects_status = 1;
constexpr int unreadable_status = 2;

}  // namespace

bool is_check_command(int argc, const char* const* argv) {
    return argc >= 2 && std::string_view(argv[1]) == "--check";
}

int run_check_command(int argc, const char* const* argv) {
    if (argc < 3) {
        tell_on_standard_error("Usage: vornelix --check FILE...\n");
        return unreadable_status;
    }
    end_at_once_on_break_signals();
    int status = 0;
    try {
        FdSink standard_output(STDOUT_FILENO);
        const BufferedOutput output = buffered_output(STDOUT_FILENO, standard_output);
        OutputBuffer& buffer = *output.buffer;
        for (int i = 2; i < argc; ++i) {
            const std::string path = argv[i];
            const CheckEnd end = write_check_text(path, buffer, STDOUT_FILENO);
            if (end.read_whole) {
                if (!end.sound) status = std::max(status, defects_status);
                continue;
            }
            status = unreadable_status;
            buffer.flush();
            if (end.input_is_output)
                tell_input_is_output(path);
            else
                tell_error_on_standard_error(path, end.error_number);
        }
        buffer.flush();
    } catch (const DeviceFailure& failure) {
        return exit_status({EndingReason::run_time_error, failure.number});
    } catch (const ReaderGone&) {
        return exit_status({EndingReason::reader_gone});
    } catch (const std::bad_alloc&) {
        return error::out_of_memory;
    }
    return status;
}

}  // namespace vornelix
