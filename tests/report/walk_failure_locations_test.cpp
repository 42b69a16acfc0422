// The failure locations of the walk's own operations, as stored reports name
// them: a location is hashed from the line and column of the walk's call, so
// a line added above one moves it. Each case is one site of the walk: the
// open, the seek past a chunk of each reporter, each addition of the next
// position's rule.
#include <gtest/gtest.h>

#include <string>

#include "input/file_name.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

// The stored reports are those of the GCC build: clang gives some calls
// another column, and so another location.
#if defined(__clang__)
constexpr bool columns_as_stored = false;
#else
constexpr bool columns_as_stored = true;
#endif

// The location at the end of a report that ends in a run-time error.
std::string failure_location(const std::string& report) {
    const std::size_t at = report.rfind(" at address ");
    return at == std::string::npos ? std::string() : report.substr(at + 12, 9);
}

TEST(WalkFailureLocations, StayWhereStoredReportsNameThem) {
    if (!columns_as_stored) GTEST_SKIP() << "the stored locations are the GCC build's";
    struct Case {
        const char* name;
        std::string chunk;  // after the RIFF header, before a JUNK chunk
        int status;
        const char* location;
    };
    // A body of zeros: a palette change of no entries, fields that are all 0.
    const auto before_the_file = [](const char* id, std::size_t body) {
        return riff::chunk(id, std::string(body, '\0'), -22);
    };
    const Case cases[] = {
        {"seek past 00db", before_the_file("00db", 4), 63, "D4BE:1D4C"},
        {"seek past 01db, 00db's reporter", before_the_file("01db", 4), 63, "D4BE:1D4C"},
        {"seek past 00pc", before_the_file("00pc", 4), 63, "D5AB:9BFD"},
        {"seek past 01pc, 00pc's reporter", before_the_file("01pc", 4), 63, "D5AB:9BFD"},
        {"seek past avih", before_the_file("avih", 56), 63, "86D8:00F8"},
        {"seek past strh", before_the_file("strh", 56), 63, "C9CF:1FF9"},
        {"seek past strf", before_the_file("strf", 40), 63, "419A:BF3A"},
        {"seek past JUNK", before_the_file("JUNK", 4), 63, "766A:B477"},
        {"seek past an unknown chunk", before_the_file("abcd", 4), 63, "0B07:7D82"},
        {"the body's end past the largest position", riff::chunk("JUNK", "", 2147483647), 6,
         "C9BC:F3ED"},
        {"the pad byte past the largest position", riff::chunk("JUNK", "", 2147483627), 6,
         "A97B:E83C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const harness::RunResult run =
            harness::report_of_bytes(riff::file(c.chunk + riff::chunk("JUNK", "abcdefgh")));
        EXPECT_EQ(run.exit_status, c.status);
        EXPECT_EQ(failure_location(run.output), c.location);
    }
}

// The open: a file that is not there.
TEST(WalkFailureLocations, TheOpenStaysWhereStoredReportsNameIt) {
    if (!columns_as_stored) GTEST_SKIP() << "the stored locations are the GCC build's";
    harness::TempDir dir;
    const harness::RunResult run = harness::report_of(
        vornelix::ReportInput{vornelix::file_name_from_tail(dir.path() + "/NOPE.AVI")});
    EXPECT_EQ(run.exit_status, 53);
    EXPECT_EQ(failure_location(run.output), "2AC2:21C6");
}

}  // namespace
