// The process edge: the standard streams, the command tail, where the report
// goes, the keyboard watch, then the walk; after an error or a break on the
// console the key prompt; the terminal is handed back and the ending becomes
// the exit status.
#include <cerrno>
#include <csignal>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <new>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "app/about_texts.hpp"
#include "app/json_command.hpp"
#include "app/key_prompt.hpp"
#include "app/process_keyboard.hpp"
#include "app/standard_streams.hpp"
#include "app/terminal_sharing.hpp"
#include "app/unheard_break.hpp"
#include "core/host_errors.hpp"
#include "core/quoted_name.hpp"
#include "core/run_time_error.hpp"
#include "keys/ending_signals.hpp"
#include "output/byte_sink.hpp"
#include "output/console_writer.hpp"
#include "output/output_setup.hpp"
#include "output/redirected_writer.hpp"
#include "output/terminal_charset.hpp"
#include "report/run_report.hpp"

namespace {

// On the console the keys act on what the screen shows: the report holds
// back no more than this, so after Ctrl+S, Ctrl+C or Ctrl+P is read only a
// few lines more are drawn before the key acts.
constexpr std::size_t console_block_size = 4096;

// How much the report holds before it writes: on the console a few lines;
// down a pipe, what the pipe takes at once, so that its reader works while
// the next block is made; elsewhere the whole buffer.
std::size_t output_block_size(bool output_redirected) {
    if (!output_redirected) return console_block_size;
    const int pipe_size = ::fcntl(STDOUT_FILENO, F_GETPIPE_SZ);
    return pipe_size > 0 ? static_cast<std::size_t>(pipe_size) : vornelix::OutputBuffer::capacity;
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
// message and a line end, with no location and no prompt; the status is the
// error's number. Nothing is allocated: memory may be what is missing.
int start_up_failure(int number) {
    write_quietly(STDOUT_FILENO, "\r\n");
    write_quietly(STDOUT_FILENO, vornelix::error_text(number));
    write_quietly(STDOUT_FILENO, "\r\n");
    return number;
}

// No descriptor free is "Too many files"; any other want (memory, a thread)
// is "Out of memory".
int start_up_error(int host_error) {
    using namespace vornelix;
    const int number = run_time_error_for(HostOperation::open_file, host_error);
    return number == error::too_many_files ? number : error::out_of_memory;
}

// Lines on standard error about the run. The watch has stopped and the break
// signals are held: a standard error that takes nothing now (a full pipe) is
// passed over rather than waited on.
void tell_on_standard_error(const std::string& lines) {
    pollfd error_output{STDERR_FILENO, POLLOUT, 0};
    int ready;
    while ((ready = ::poll(&error_output, 1, 100)) < 0 && errno == EINTR) {
    }
    if (ready != 1 || !(error_output.revents & POLLOUT)) return;
    write_quietly(STDERR_FILENO, lines);
}

// A redirected report keeps its error report where the user may not look:
// one line on standard error says what ended the run. The name is quoted: a
// crafted one cannot act on the terminal.
void tell_error_on_standard_error(const vornelix::FileName& name, int number) {
    try {
        tell_on_standard_error("vornelix: " + vornelix::quoted_name(name.typed) + ": " +
                               std::string(vornelix::error_text(number)) + " (error " +
                               std::to_string(number) + ")\n");
    } catch (const std::bad_alloc&) {
        // No memory for the line: the report and the status still tell.
    }
}

std::string count_of(std::int64_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A chunk as a warning names it; its id is quoted as a name is, so that no
// byte of it acts on the terminal.
std::string chunk_named(const vornelix::ChunkSeen& chunk) {
    return "chunk " + vornelix::quoted_name(vornelix::field_text(chunk.id)) + " at offset " +
           std::to_string(chunk.header_offset) + " (length " + std::to_string(chunk.length) + ")";
}

// A damaged regular file's report looks like a whole file's and ends with
// status 0: after a redirected report, one warning line for each kind of
// damage the walk saw, each with its 0-based byte offset.
void tell_damage_on_standard_error(const vornelix::FileName& name,
                                   const vornelix::WalkFindings& found) {
    const std::int64_t size = found.file_size();
    std::vector<std::string> texts;
    if (const auto& chunk = found.first_past_end()) {
        const std::int64_t missing = chunk->header_offset + 8 + chunk->length - size;
        texts.push_back(chunk_named(*chunk) + " runs past the end of the file, " +
                        count_of(missing, "byte", "bytes") + " missing; " +
                        count_of(found.chunks_past_end(), "chunk runs", "chunks run") +
                        " past the end");
    }
    if (const auto& offset = found.cut_header())
        texts.push_back("the file ends inside the chunk header at offset " +
                        std::to_string(*offset) + ", " +
                        count_of(size - *offset, "byte", "bytes") + " into it");
    if (const auto& chunk = found.stopped_at())
        texts.push_back("the walk stopped after " + chunk_named(*chunk) + " and left " +
                        count_of(size - chunk->header_offset - 8, "byte", "bytes") +
                        " of the file unread");
    if (texts.empty()) return;
    std::string lines;
    for (const std::string& text : texts)
        lines += "vornelix: " + vornelix::quoted_name(name.typed) + ": warning: " + text + "\n";
    tell_on_standard_error(lines);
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
    if (is_json_command(argc, argv)) return run_json_command(argc, argv);

    const OutputSetup setup = detect_output_setup();
    std::unique_ptr<ProcessKeyboard> keyboard;
    std::unique_ptr<FdSink> standard_output;
    std::unique_ptr<OutputBuffer> buffer;
    std::unique_ptr<LineWriter> writer;
    std::unique_ptr<ReportInput> input;
    try {
        FileName name = file_name_from_tail(command_tail(argc, argv));
        restore_terminal_on_ending_signals();
        keyboard = std::make_unique<ProcessKeyboard>(!may_take_terminal(name.typed));
        end_at_once_on_unheard_break(*keyboard);
        const ReportDescriptor report = open_report_descriptor();
        standard_output = report.is_socket
                              ? std::make_unique<FdSink>(report.fd, FdSink::socket_write)
                              : std::make_unique<FdSink>(report.fd);
        standard_output->end_waits_on_break(keyboard->watch.requests());
        if (report.is_blocking_pipe) standard_output->wait_for_room_before_each_write();
        buffer = std::make_unique<OutputBuffer>(*standard_output, output_block_size(setup.output_redirected));
        if (setup.output_redirected)
            writer = std::make_unique<RedirectedWriter>(*buffer);
        else {
            auto console = std::make_unique<ConsoleWriter>(*buffer, setup.line_width);
            if (!terminal_takes_utf8(STDOUT_FILENO)) console->show_ascii_only();
            writer = std::move(console);
        }
        input = std::make_unique<ReportInput>(ReportInput{std::move(name)});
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
        session.before_blocking();
    } catch (const ProgramEnd&) {
        // A break ended the prompt's wait for a terminal that took nothing.
        ending = {EndingReason::user_break};
    }
    keyboard->hand_back();
    if (ending.reason == EndingReason::run_time_error && setup.output_redirected)
        tell_error_on_standard_error(input->name, ending.error_number);
    if (ending.reason == EndingReason::normal_end && setup.output_redirected) {
        try {
            tell_damage_on_standard_error(input->name, session.findings());
        } catch (const std::bad_alloc&) {
            // No memory for the lines: the report stands as it is.
        }
    }
    return exit_status(ending);
}
