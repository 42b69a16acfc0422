// Whether the file read is the output's: the same file through any name or
// descriptor, with the output's next byte at or before the file's end.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "input/output_file.hpp"
#include "temp_dir.hpp"

namespace {

TEST(OutputFile, TheSameFileWhereTheOutputLandsAtOrBeforeItsEnd) {
    harness::TempDir dir;
    const std::string file = dir.write("clip.avi", std::string(100, 'x'));
    const std::string other = dir.write("other.avi", std::string(100, 'x'));
    const std::string link = dir.path() + "/link.avi";
    ASSERT_EQ(::link(file.c_str(), link.c_str()), 0);
    struct Case {
        const char* name;
        std::string output_path;  // empty: a pipe
        int flags;
        off_t offset;  // where the output stands
        bool is_output;
    };
    const Case cases[] = {
        {"appended to (>>)", file, O_WRONLY | O_APPEND, 0, true},
        {"read and written at its start (1<>)", file, O_RDWR, 0, true},
        {"written in its middle", file, O_WRONLY, 50, true},
        {"written at its end", file, O_WRONLY, 100, true},
        {"written one byte past its end", file, O_WRONLY, 101, false},
        {"appended to through a hard link", link, O_WRONLY | O_APPEND, 0, true},
        {"another file", other, O_WRONLY | O_APPEND, 0, false},
        {"a device", "/dev/null", O_WRONLY, 0, false},
        {"a pipe", "", 0, 0, false},
    };
    const int input = ::open(file.c_str(), O_RDONLY);
    ASSERT_GE(input, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int output, pipe_ends[2] = {-1, -1};
        if (c.output_path.empty()) {
            ASSERT_EQ(::pipe(pipe_ends), 0);
            output = pipe_ends[1];
        } else {
            output = ::open(c.output_path.c_str(), c.flags);
            ASSERT_GE(output, 0);
            ASSERT_EQ(::lseek(output, c.offset, SEEK_SET), c.offset);
        }
        EXPECT_EQ(vornelix::is_output_file(input, output), c.is_output);
        ::close(output);
        if (pipe_ends[0] >= 0) ::close(pipe_ends[0]);
    }
    EXPECT_FALSE(vornelix::is_output_file(input, -1)) << "no output descriptor";
    EXPECT_FALSE(vornelix::is_output_file(-1, input)) << "no input descriptor";
    ::close(input);
}

// An empty file (one that `>` has just emptied) is refused too: the output
// lands at its end, where the reader's next byte would come from.
TEST(OutputFile, AnEmptyFileWrittenFromItsStart) {
    harness::TempDir dir;
    const std::string file = dir.write("clip.avi", "");
    const int input = ::open(file.c_str(), O_RDONLY);
    const int output = ::open(file.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(input, 0);
    ASSERT_GE(output, 0);
    EXPECT_TRUE(vornelix::is_output_file(input, output));
    ::close(input);
    ::close(output);
}

}  // namespace
