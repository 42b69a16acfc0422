/*
 * Checks which command lines are answered with an about text, and what status comes back when such
 * a text is written to a descriptor. The first test takes the joined text from command_tail as its
 * reference, so the rows state no answers of their own. The second makes real descriptors fail,
 * each in its own way, and ends with a write that succeeds.
 */
#include "app/about_texts.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "input/file_name.hpp"

namespace vornelix {
namespace {

// The decision is taken on the arguments without joining them; it must be
// the one the joined command tail gives.
TEST(AboutTexts, AnsweredExactlyWhenTheJoinedTailIsHelpOrVersion) {
    const std::vector<std::vector<const char*>> argument_lists = {
        {"vornelix"},
        {"vornelix", "--help"},
        {"vornelix", "--version"},
        {"vornelix", "--help", ""},
        {"vornelix", "", "--help"},
        {"vornelix", "--help", "--version"},
        {"vornelix", "--he", "lp"},
        {"vornelix", "--help "},
        {"vornelix", "-h"},
        {"vornelix", "--HELP"},
        {"vornelix", "./--help"},
        {"vornelix", "--version=1"},
    };
    for (const auto& argv : argument_lists) {
        const int argc = static_cast<int>(argv.size());
        const std::string tail = command_tail(argc, argv.data());
        EXPECT_EQ(about_text_for(argc, argv.data()).has_value(),
                  tail == "--help" || tail == "--version")
            << "[" << tail << "]";
    }
    const char* const help[] = {"vornelix", "--help"};
    const char* const version[] = {"vornelix", "--version"};
    // The two optionals are compared whole: this fails if help and version share a text, and also
    // if neither is answered.
    EXPECT_NE(about_text_for(2, help), about_text_for(2, version));
}

// A text that did not reach its reader whole never ends with status 0.
TEST(AboutTexts, WriteFailureGivesTheStatusOfItsCause) {
    const std::string_view text = "vornelix\n";
    {
        // Opening /dev/full works, but a write to it fails with ENOSPC, the full disk of status
        // 61.
        const int full = ::open("/dev/full", O_WRONLY);
        ASSERT_GE(full, 0);
        EXPECT_EQ(write_about_text(full, text), 61);
        ::close(full);
    }
    {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ::close(ends[0]);
        // With the read end closed, a write raises SIGPIPE, which by default would end the test
        // process. Ignored, it leaves the write to fail with EPIPE, and 141 is 128 + 13, the
        // status a shell shows for a death by SIGPIPE.
        const auto previous = std::signal(SIGPIPE, SIG_IGN);
        EXPECT_EQ(write_about_text(ends[1], text), 141);
        std::signal(SIGPIPE, previous);
        ::close(ends[1]);
    }
    {
        // A descriptor open only for reading refuses the write with EBADF, whatever the device
        // behind it.
        const int read_only = ::open("/dev/null", O_RDONLY);
        ASSERT_GE(read_only, 0);
        EXPECT_EQ(write_about_text(read_only, text), 57);
        ::close(read_only);
    }
    {
        const int null = ::open("/dev/null", O_WRONLY);
        EXPECT_EQ(write_about_text(null, text), 0);
        ::close(null);
    }
}

}  // namespace
}  // namespace vornelix
