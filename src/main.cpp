// The process edge: the command tail, where the report goes, the keyboard
// watch, then the walk; after an error or a break on the console the key
// prompt; the terminal is handed back and the ending becomes the exit status.
#include <csignal>
#include <exception>
#include <memory>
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

// What the program needs before the report cannot be had: a line end, the
// message and a line end, with no location and no prompt; never status 0.
int start_up_failure(vornelix::Text message, int status) {
    vornelix::FdSink standard_output(STDOUT_FILENO);
    standard_output.write("\r\n");
    standard_output.write(message);
    standard_output.write("\r\n");
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vornelix;
    // A closed pipe or a full disk must not end the run: failed writes go unnoticed.
    std::signal(SIGPIPE, SIG_IGN);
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
    if (ending.reason != EndingReason::normal_end && !setup.input_redirected &&
        !setup.output_redirected)
        key_prompt(out, *keyboard);
    out.flush();
    keyboard->hand_back();
    return exit_status(ending);
}
