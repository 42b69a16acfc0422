#include "app/standard_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/run_time_error.hpp"

namespace vornelix {
namespace {

// After the report's error, what a new user typed first is answered on the
// lines after it: several files joined into one name, an option that is
// none, the default name looked for in the folder. Only a name not found
// gets a hint; every other error keeps its one line.
TEST(ReportErrorLines, HintFollowsANameNotFound) {
    struct Case {
        std::vector<std::string> args;
        int number;
        std::string lines;
    };
    const std::string several = "vornelix: the report reads one file; --json and --check take several\n";
    const std::string try_help = "vornelix: try --help\n";
    const Case cases[] = {
        {{"missing.avi"}, error::file_not_found, "vornelix: missing.avi: File not found (error 53)\n"},
        {{"a.avi", "b.avi"}, error::file_not_found,
         "vornelix: 'a.avi b.avi': File not found (error 53)\n" + several},
        {{"clips/a.avi", "clips/b.avi"}, error::path_not_found,
         "vornelix: 'clips/a.avi clips/b.avi': Path not found (error 76)\n" + several},
        {{"-h"}, error::file_not_found, "vornelix: -h: File not found (error 53)\n" + try_help},
        {{"--json"}, error::file_not_found, "vornelix: --json: File not found (error 53)\n" + try_help},
        {{"  -v"}, error::file_not_found, "vornelix: -v: File not found (error 53)\n" + try_help},
        {{"-x", "a.avi"}, error::file_not_found,
         "vornelix: '-x a.avi': File not found (error 53)\n" + several + try_help},
        {{}, error::file_not_found, "vornelix: 2-Frames.AVI (the default name): File not found (error 53)\n"},
        {{"  "}, error::file_not_found,
         "vornelix: 2-Frames.AVI (the default name): File not found (error 53)\n"},
        {{}, error::path_file_access_error,
         "vornelix: 2-Frames.AVI (the default name): Path/File access error (error 75)\n"},
        // Typed, the same name is no default.
        {{"2-Frames.AVI"}, error::file_not_found, "vornelix: 2-Frames.AVI: File not found (error 53)\n"},
        // Found, the file's own error: no hint.
        {{"a.avi", "b.avi"}, error::overflow, "vornelix: 'a.avi b.avi': Overflow (error 6)\n"},
        {{"-h"}, error::path_file_access_error, "vornelix: -h: Path/File access error (error 75)\n"},
        {{"x-.avi"}, error::file_not_found, "vornelix: x-.avi: File not found (error 53)\n"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv = {"vornelix"};
        for (const std::string& arg : c.args) argv.push_back(arg.c_str());
        const FileName name = file_name_from_tail(command_tail(static_cast<int>(argv.size()), argv.data()));
        EXPECT_EQ(report_error_lines(name, static_cast<int>(c.args.size()), c.number), c.lines);
    }
}

}  // namespace
}  // namespace vornelix
