// The output written into the file being read, by the shell's `>>`, `1<>` or
// `>`: the report and the JSON document refuse that file before reading it,
// write nothing to it, and tell it on standard error, as cat does.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

std::string contents_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InputIsOutput, RefusedBeforeAByteIsReadOrWritten) {
    const std::string sample = riff::two_frames_sample();
    harness::TempDir dir;
    const std::string good = dir.write("good.avi", sample);
    const std::string json_of_good =
        harness::run_program({"--json", "good.avi"}, dir.path()).output;
    ASSERT_FALSE(json_of_good.empty());
    const std::string refused = "vornelix: clip.avi: input file is output file\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* redirection;  // of standard output, onto clip.avi or other.hdr
        int status;
        std::string told;
        std::string clip_after;  // clip.avi once the run has ended
    };
    const Case cases[] = {
        {"report appended", {"clip.avi"}, ">>clip.avi", 75, refused, sample},
        {"report read and written", {"clip.avi"}, "1<>clip.avi", 75, refused, sample},
        // The shell has emptied the file before the program starts: there is
        // nothing to report, and a report would be written into what it reads.
        {"report written over", {"clip.avi"}, ">clip.avi", 75, refused, ""},
        {"report through a hard link", {"link.avi"}, ">>clip.avi", 75,
         "vornelix: link.avi: input file is output file\n", sample},
        {"report elsewhere", {"clip.avi"}, ">other.hdr", 0, "", sample},
        {"document appended", {"--json", "clip.avi"}, ">>clip.avi", 1, refused, sample},
        {"document read and written", {"--json", "clip.avi"}, "1<>clip.avi", 1, refused, sample},
        {"document written over", {"--json", "clip.avi"}, ">clip.avi", 1, refused, ""},
        // The other files go on, before and after it.
        {"documents around it", {"--json", "good.avi", "clip.avi", "good.avi"}, ">>clip.avi", 1,
         refused, sample + json_of_good + json_of_good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("clip.avi", sample);
        ::unlink((dir.path() + "/link.avi").c_str());
        ASSERT_EQ(::link((dir.path() + "/clip.avi").c_str(), (dir.path() + "/link.avi").c_str()), 0);
        harness::ProgramOptions options;
        options.args = c.args;
        options.cwd = dir.path();
        options.script = std::string("exec \"$V\" \"$@\" ") + c.redirection;
        harness::Program program(options);
        const harness::ProgramResult run = program.wait();
        EXPECT_EQ(run.exit_status, c.status);
        EXPECT_EQ(run.error_output, c.told);
        EXPECT_TRUE(contents_of(dir.path() + "/clip.avi") == c.clip_after) << "clip.avi changed";
    }
}

}  // namespace
