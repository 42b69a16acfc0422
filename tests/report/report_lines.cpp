#include "report_lines.hpp"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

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

harness::RunResult report_of_device(std::string_view bytes) {
    // A file in memory, read in order from its start.
    const int fd = ::memfd_create("vornelix-device", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::lseek(fd, 0, SEEK_SET);
    harness::RunResult result =
        harness::report_of(harness::descriptor_input(fd, vornelix::InputKind::device));
    ::close(fd);
    return result;
}

}  // namespace report_lines
