// The process edge: the command tail, where the report goes, then the walk;
// the ending becomes the exit status.
#include <csignal>
#include <memory>
#include <unistd.h>

#include "report/run_report.hpp"
#include "runtime/byte_sink.hpp"
#include "runtime/console_writer.hpp"
#include "runtime/redirected_writer.hpp"
#include "runtime/terminal_setup.hpp"

int main(int argc, char** argv) {
    using namespace vornelix;
    // A closed pipe or a full disk must not end the run: failed writes go unnoticed.
    std::signal(SIGPIPE, SIG_IGN);

    const OutputSetup setup = detect_output_setup();
    FdSink standard_output(STDOUT_FILENO);
    OutputBuffer buffer(standard_output);
    std::unique_ptr<LineWriter> writer;
    if (setup.output_redirected)
        writer = std::make_unique<RedirectedWriter>(buffer);
    else
        writer = std::make_unique<ConsoleWriter>(buffer, setup.line_width);
    ReportOutput out(*writer, setup.line_width);
    BreakWatch keys;

    const ReportInput input{file_name_from_tail(command_tail(argc, argv))};
    const Ending ending = run_report(input, out, keys);
    out.flush();
    return exit_status(ending);
}
