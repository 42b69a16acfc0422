// The process edge: the command tail, where the report goes, the keyboard
// watch, then the walk; after an error or a break on the console the key
// prompt; the terminal is handed back and the ending becomes the exit status.
#include <csignal>
#include <exception>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "report/run_report.hpp"
#include "runtime/about_texts.hpp"
#include "runtime/byte_sink.hpp"
#include "runtime/console_writer.hpp"
#include "runtime/key_prompt.hpp"
#include "runtime/keyboard_watch.hpp"
#include "runtime/redirected_writer.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/terminal_setup.hpp"

namespace {

bool standard_output_is_a_pipe() {
    struct stat status {};
    return ::fstat(STDOUT_FILENO, &status) == 0 &&
           (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode));
}

// Bytes about an ending: a failure to write them changes nothing.
void write_quietly(int fd, vornelix::Text bytes) {
    try {
        vornelix::FdSink(fd).write(bytes);
    } catch (const vornelix::DeviceFailure&) {
    } catch (const vornelix::ReaderGone&) {
    }
}

// What the program needs before the report cannot be had: a line end, the
// message and a line end, with no location and no prompt; never status 0.
int start_up_failure(vornelix::Text message, int status) {
    write_quietly(STDOUT_FILENO, "\r\n" + std::string(message) + "\r\n");
    return status;
}

// A redirected report keeps its error report where the user may not look:
// one line on standard error says what ended the run, and nothing else ever
// goes there.
void tell_error_on_standard_error(const vornelix::FileName& name, int number) {
    write_quietly(STDERR_FILENO, "vornelix: " + name.typed + ": " +
                                     std::string(vornelix::error_text(number)) + " (error " +
                                     std::to_string(number) + ")\n");
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vornelix;
    // A reader that has gone and a file size limit arrive as failed writes,
    // which end the run with its own ending rather than a signal's.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // --help and --version answer before anything starts: no watch, no terminal taken.
    if (const auto about = about_text_for(argc, argv))
        return write_about_text(STDOUT_FILENO, *about);

    const OutputSetup setup = detect_output_setup();
    std::unique_ptr<KeyboardWatch> keyboard;
    std::unique_ptr<OutputBuffer> buffer;
    std::unique_ptr<LineWriter> writer;
    FdSink standard_output(STDOUT_FILENO);
    try {
        keyboard = std::make_unique<KeyboardWatch>(standard_output_is_a_pipe());
        buffer = std::make_unique<OutputBuffer>(standard_output);
        if (setup.output_redirected)
            writer = std::make_unique<RedirectedWriter>(*buffer);
        else
            writer = std::make_unique<ConsoleWriter>(*buffer, setup.line_width);
    } catch (const std::exception&) {
        // No memory, no thread or no pipe for the watch: the run cannot start.
        return start_up_failure(error_text(error::out_of_memory), error::out_of_memory);
    }
    ReportOutput out(*writer, setup.line_width);

    const ReportInput input{file_name_from_tail(command_tail(argc, argv))};
    const Ending ending = run_report(input, out, keyboard->requests());
    const bool prompted_ending = ending.reason == EndingReason::run_time_error ||
                                 ending.reason == EndingReason::user_break;
    if (prompted_ending && key_prompt_can_wait()) key_prompt(out, *keyboard);
    out.end_open_line();
    out.flush_quietly();
    keyboard->hand_back();
    if (ending.reason == EndingReason::run_time_error && setup.output_redirected)
        tell_error_on_standard_error(input.name, ending.error_number);
    return exit_status(ending);
}
