// The process edge: the standard streams, the command tail, where the report
// goes, the keyboard watch, then the walk; after an error or a break on the
// console the key prompt; the terminal is handed back and the ending becomes
// the exit status.
#include <csignal>
#include <exception>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "report/run_report.hpp"
#include "runtime/byte_sink.hpp"
#include "runtime/console_writer.hpp"
#include "runtime/host_errors.hpp"
#include "runtime/key_prompt.hpp"
#include "runtime/keyboard_watch.hpp"
#include "runtime/redirected_writer.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/standard_streams.hpp"
#include "runtime/terminal_setup.hpp"

namespace {

bool standard_output_is_a_pipe() {
    struct stat status {};
    return ::fstat(STDOUT_FILENO, &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// What the program needs before the report cannot be had: a line end, the
// message and a line end, with no location and no prompt; the status is the
// error's number.
int start_up_failure(int number) {
    vornelix::FdSink standard_output(STDOUT_FILENO);
    standard_output.write("\r\n");
    standard_output.write(vornelix::error_text(number));
    standard_output.write("\r\n");
    return number;
}

// No descriptor free is "Too many files"; any other want (memory, a thread)
// is "Out of memory".
int start_up_error(int host_error) {
    using namespace vornelix;
    const int number = run_time_error_for(HostOperation::open_file, host_error);
    return number == error::too_many_files ? number : error::out_of_memory;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vornelix;
    if (const int failure = open_closed_standard_streams())
        return start_up_failure(start_up_error(failure));
    // A closed pipe or a full disk must not end the run: failed writes go unnoticed.
    std::signal(SIGPIPE, SIG_IGN);

    const OutputSetup setup = detect_output_setup();
    std::unique_ptr<KeyboardWatch> keyboard;
    std::unique_ptr<FdSink> standard_output;
    std::unique_ptr<OutputBuffer> buffer;
    std::unique_ptr<LineWriter> writer;
    std::unique_ptr<ReportInput> input;
    try {
        keyboard = std::make_unique<KeyboardWatch>(standard_output_is_a_pipe());
        const ReportDescriptor report = open_report_descriptor();
        standard_output = std::make_unique<FdSink>(report.fd, report.is_socket);
        standard_output->end_waits_on_break(keyboard->requests());
        buffer = std::make_unique<OutputBuffer>(*standard_output);
        if (setup.output_redirected)
            writer = std::make_unique<RedirectedWriter>(*buffer);
        else
            writer = std::make_unique<ConsoleWriter>(*buffer, setup.line_width);
        input = std::make_unique<ReportInput>(
            ReportInput{file_name_from_tail(command_tail(argc, argv))});
    } catch (const std::system_error& failure) {
        // No descriptor, no thread or no memory for the watch or the output.
        return start_up_failure(start_up_error(failure.code().value()));
    } catch (const std::exception&) {
        return start_up_failure(error::out_of_memory);
    }
    ReportOutput out(*writer, setup.line_width);

    Ending ending = run_report(*input, out, keyboard->requests());
    try {
        if (ending.reason != EndingReason::normal_end && !setup.input_redirected &&
            !setup.output_redirected)
            key_prompt(out, *keyboard);
        out.flush();
    } catch (const ProgramEnd&) {
        // A break ended the prompt's wait for a terminal that took nothing.
        ending = {EndingReason::user_break};
    }
    keyboard->hand_back();
    return exit_status(ending);
}
