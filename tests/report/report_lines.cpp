#include "report_lines.hpp"

#include <gtest/gtest.h>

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
    // The fixtures are far smaller than a pipe's buffer: all of it fits before
    // the report starts reading.
    return harness::report_of(harness::pipe_input(bytes));
}

}  // namespace report_lines
