#include "report_lines.hpp"

#include <stdexcept>
#include <unistd.h>

#include <gtest/gtest.h>

#include "report/run_report.hpp"
#include "runtime/byte_sink.hpp"
#include "runtime/redirected_writer.hpp"

namespace report_lines {

std::string lines(std::initializer_list<std::string_view> texts) {
    std::string out;
    for (std::string_view text : texts) {
        out += text;
        out += "\r\n";
    }
    return out;
}

void expect_block(const std::string& report, const std::string& block) {
    // Anchored at a line start, so a block cannot match the tail of a line.
    const bool found = report.starts_with(block) || report.find("\r\n" + block) != std::string::npos;
    EXPECT_TRUE(found) << "lines not found in order:\n" << block << "\nin the report:\n" << report;
}

void expect_tail(const std::string& report, const std::string& tail) {
    EXPECT_TRUE(report.ends_with(tail)) << "report does not end with:\n"
                                        << tail << "\nthe report:\n"
                                        << report;
}

harness::RunResult report_of_stream(std::string_view bytes) {
    using namespace vornelix;
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    // The fixtures are far smaller than a pipe's buffer: all of it fits before
    // the report starts reading.
    if (::write(ends[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("pipe write failed");
    ::close(ends[1]);
    StringSink sink;
    Ending ending;
    {
        OutputBuffer buffer(sink);
        RedirectedWriter writer(buffer);
        ReportOutput out(writer, 80);
        BreakWatch keys;
        const int fd = ends[0];
        ReportInput input{file_name_from_tail("input.avi"),
                          [fd](const FileName&, CallSite, BreakWatch&) { return BinaryFile(fd, true); }};
        ending = run_report(input, out, keys);
    }
    return {exit_status(ending), sink.bytes()};
}

}  // namespace report_lines
