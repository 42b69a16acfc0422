// The process edge: the standard streams, the command tail, where the report
// goes, the keyboard watch, then the walk; after an error or a break on the
// console the key prompt; the terminal is handed back and the ending becomes
// the exit status.
#include <csignal>
#include <cstdint>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <unistd.h>

#include "app/about_texts.hpp"
#include "app/check_command.hpp"
#include "app/json_command.hpp"
#include "app/key_prompt.hpp"
#include "app/process_keyboard.hpp"
#include "app/standard_error.hpp"
#include "app/standard_streams.hpp"
#include "app/start_up_failure.hpp"
#include "app/terminal_sharing.hpp"
#include "app/unheard_break.hpp"
#include "avi/findings_beside.hpp"
#include "core/locale_charset.hpp"
#include "core/run_time_error.hpp"
#include "input/open_binary.hpp"
#include "input/walk_reader.hpp"
#include "keys/ending_signals.hpp"
#include "output/fd_sink.hpp"
#include "output/output_buffer.hpp"
#include "output/console_writer.hpp"
#include "output/output_setup.hpp"
#include "output/pipe_capacity.hpp"
#include "output/redirected_writer.hpp"
#include "output/terminal_charset.hpp"
#include "report/run_report.hpp"

namespace {

// Up to this size the findings walk costs less than the thread it would run
// in: it is made after the report, in the report's own thread.
constexpr std::int64_t walk_after_report_size = 64 * 1024;

// The findings walk beside the report, over its own reads of the same regular
// file of `size` bytes; none when no descriptor or thread can be had, which
// the report does not need.
std::unique_ptr<vornelix::FindingsBeside> findings_beside_report(int fd, std::int64_t size) {
    using namespace vornelix;
    try {
        ByteWindow own = open_regular_file_again(fd);
        if (!own.is_open()) return nullptr;
        auto reader = std::make_unique<HeaderReaderOf<WalkReader>>(
            std::make_unique<WalkReader>(std::move(own)));
        if (size <= walk_after_report_size)
            return std::make_unique<FindingsBeside>(std::move(reader), FindingsBeside::after_the_view,
                                                    locale_is_utf8);
        // The locale is looked at before the thread that formats the texts starts.
        return std::make_unique<FindingsBeside>(std::move(reader), locale_is_utf8());
    } catch (const std::exception&) {
        return nullptr;
    }
}

// On the console the keys act on what the screen shows: the report holds
// back no more than this, so after Ctrl+S, Ctrl+C or Ctrl+P is read only a
// few lines more are drawn before the key acts.
constexpr std::size_t console_block_size = 4096;

// How much the report holds before it writes: on the console a few lines;
// down a pipe a block of it (output/pipe_capacity), so that its reader works
// while the next block is made; elsewhere the whole buffer.
std::size_t output_block_size(bool output_redirected) {
    if (!output_redirected) return console_block_size;
    return vornelix::is_pipe(STDOUT_FILENO) ? vornelix::pipe_block_size : vornelix::OutputBuffer::capacity;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace vornelix;
    if (const int failure = open_closed_standard_streams())
        return start_up_failure(start_up_error(failure));
    // A reader that has gone and a file size limit arrive as failed writes,
    // which end the run with its own ending rather than a signal's.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // --help and --version answer before anything starts: no watch, no terminal taken.
    if (const auto about = about_text_for(argc, argv))
        return write_about_text(STDOUT_FILENO, *about);
    // The JSON form is a filter of its own: no keys, no terminal, no prompt.
    // Before any of their threads the locale is looked at, once
    // (core/locale_charset); the report looks at it where it first needs it,
    // before its findings walk has a thread of its own.
    if (is_json_command(argc, argv)) {
        (void)locale_is_utf8();
        return run_json_command(argc, argv);
    }
    if (is_check_command(argc, argv)) {
        (void)locale_is_utf8();
        return run_check_command(argc, argv);
    }

    const OutputSetup setup = detect_output_setup();
    std::unique_ptr<ProcessKeyboard> keyboard;
    std::unique_ptr<FdSink> standard_output;
    BufferedOutput output;
    std::unique_ptr<LineWriter> writer;
    std::unique_ptr<ReportInput> input;
    std::unique_ptr<FindingsBeside> findings;
    try {
        FileName name = file_name_from_tail(command_tail(argc, argv));
        restore_terminal_on_ending_signals();
        keyboard = std::make_unique<ProcessKeyboard>(!may_take_terminal());
        end_at_once_on_unheard_break(*keyboard);
        const ReportDescriptor report = open_report_descriptor();
        standard_output = standard_output_sink(report, keyboard->watch.requests());
        // A terminal is no file: the console never writes through the ring.
        output = buffered_output(report.fd, *standard_output, output_block_size(setup.output_redirected));
        if (setup.output_redirected)
            writer = std::make_unique<RedirectedWriter>(*output.buffer);
        else {
            auto console = std::make_unique<ConsoleWriter>(*output.buffer, setup.line_width);
            if (!terminal_takes_utf8(STDOUT_FILENO)) console->show_ascii_only();
            writer = std::move(console);
        }
        // Whether the file is the terminal is known only from the descriptor
        // opened: the keys are read once that is settled.
        ProcessKeyboard& keys = *keyboard;
        const bool tell_findings = setup.output_redirected;
        input = std::make_unique<ReportInput>(ReportInput{
            std::move(name), [&keys, &findings, tell_findings](const FileName& file, CallSite where,
                                                             BreakWatch& breaks) {
                BinaryFile opened = open_binary(file, &breaks, where);
                keys.watch.input_opened(is_controlling_terminal(opened.descriptor()));
                // The findings of a regular file, told after a redirected report.
                if (tell_findings && opened.regular_file_size() >= 0)
                    findings = findings_beside_report(opened.descriptor(), opened.regular_file_size());
                return opened;
            }});
        input->output_fd = report.fd;
    } catch (const std::system_error& failure) {
        // No descriptor, no thread or no memory for the watch or the output.
        return start_up_failure(start_up_error(failure.code().value()));
    } catch (const std::exception&) {
        return start_up_failure(error::out_of_memory);
    }
    ReportOutput out(*writer, setup.line_width);
    ReportSession session(out, keyboard->watch.requests());

    Ending ending = run_report(*input, session);
    const bool prompted_ending = ending.reason == EndingReason::run_time_error ||
                                 ending.reason == EndingReason::user_break;
    try {
        if (prompted_ending && key_prompt_can_wait()) key_prompt(session, *keyboard);
        out.end_open_line();
        session.flush_before_wait();
    } catch (const ProgramEnd&) {
        // A break ended the prompt's wait for a terminal that took nothing.
        ending = {EndingReason::user_break};
    }
    keyboard->hand_back();
    if (ending.reason == EndingReason::run_time_error && setup.output_redirected)
        tell_report_error_on_standard_error(input->name, argc - 1, ending.error_number);
    if (ending.reason == EndingReason::input_is_output) tell_input_is_output(input->name.typed);
    if (findings && ending.reason != EndingReason::normal_end) findings->stop();
    if (findings && findings->wait() == 0 && ending.reason == EndingReason::normal_end) {
        try {
            tell_findings_on_standard_error(input->name.typed, findings->check().findings);
        } catch (const std::bad_alloc&) {
            // No memory for the lines: the report stands as it is.
        }
    }
    return exit_status(ending);
}
