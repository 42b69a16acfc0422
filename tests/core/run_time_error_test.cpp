/*
 * Pins down the wording of run-time error reports and the conditions that raise them. The expected
 * strings are spelled out byte for byte, so a change to a text, a line end or the address format
 * shows up here. Errors raised by raise_error and by both forms of checked_add are caught as
 * RunTimeError and judged by their number. The last test turns call sites into addresses and reads
 * them back out of a finished report, so it relies on the report layout checked first.
 */
#include "core/run_time_error.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <regex>
#include <set>
#include <string>

namespace vornelix {
namespace {

// Both halves of the address are padded to four upper-case hex digits, so {1, 2} reads 0001:0002.
TEST(ErrorReport, PiecesInOrderBetweenTwoLineEnds) {
    struct Case {
        int number;
        FailureLocation location;
        std::string report;
    };
    const Case cases[] = {
        {6, {0x0012, 0xABCD},
         "\r\nOverflow in line No line number in module VORNELIX at address 0012:ABCD\r\n"},
        {63, {0, 0},
         "\r\nBad record number in line No line number in module VORNELIX at address "
         "0000:0000\r\n"},
        {75, {0xFFFF, 0x0F00},
         "\r\nPath/File access error in line No line number in module VORNELIX at address "
         "FFFF:0F00\r\n"},
        {255, {1, 2},
         "\r\nUnprintable error in line No line number in module VORNELIX at address "
         "0001:0002\r\n"},
        {1, {1, 2},  // no text of its own
         "\r\nUnprintable error in line No line number in module VORNELIX at address "
         "0001:0002\r\n"},
        {62, {1, 2},  // never raised, and has no text here
         "\r\nUnprintable error in line No line number in module VORNELIX at address "
         "0001:0002\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_report(c.number, c.location), c.report) << c.number;
}

// Every number the program raises has its own text; any other number reads
// "Unprintable error".
TEST(ErrorText, EveryNumberWithItsText) {
    struct Case {
        int number;
        const char* text;
    };
    // The last three rows have no text of their own: 0 lies below the table, 26 in the gap between
    // 25 and 27, and 254 just under 255.
    const Case cases[] = {
        {5, "Illegal function call"},
        {6, "Overflow"},
        {7, "Out of memory"},
        {24, "Device timeout"},
        {25, "Device fault"},
        {27, "Out of paper"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {54, "Bad file mode"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {61, "Disk full"},
        {63, "Bad record number"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {72, "Disk-media error"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {255, "Unprintable error"},
        {0, "Unprintable error"},
        {26, "Unprintable error"},
        {254, "Unprintable error"},
    };
    for (const Case& c : cases) EXPECT_EQ(error_text(c.number), Text(c.text)) << c.number;
}

TEST(ErrorReport, RaiseErrorCarriesItsNumberAndCallSite) {
    // Taken on a different line from the raise_error call, so an error that recorded the place of
    // that call instead of the site passed in would fail the line check.
    const CallSite here = CallSite::current();
    try {
        raise_error(error::bad_file_mode, here);
        FAIL() << "raise_error returned";
    } catch (const RunTimeError& failure) {
        EXPECT_EQ(failure.number, error::bad_file_mode);
        EXPECT_EQ(failure.where.line(), here.line());
    }
}

TEST(ErrorReport, CheckedAddRaisesOverflow) {
    EXPECT_EQ(checked_add(2147483646, 1), 2147483647);
    EXPECT_EQ(checked_add(-2147483647, -1), -2147483647 - 1);
    // The third pair has a small first operand: 20 + 2147483647 is too large only because of the
    // second.
    for (auto [a, b] : {std::pair{2147483647, 1}, std::pair{-2147483647 - 1, -1},
                        std::pair{20, 2147483647}}) {
        try {
            checked_add(a, b);
            // ADD_FAILURE, unlike FAIL, does not leave the test, so the remaining pairs are still
            // tried.
            ADD_FAILURE() << a << " + " << b << " did not overflow";
        } catch (const RunTimeError& failure) {
            EXPECT_EQ(failure.number, error::overflow);
        }
    }
}

// A file position may count past a LONG, up to the largest position the file
// allows; a sum that would wrap round 64 bits is an overflow as well, not a
// small negative position.
TEST(ErrorReport, CheckedPositionAddRaisesOverflowPastItsLargest) {
    constexpr std::int64_t long_reach = 2147483647;
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(checked_add(std::int64_t{2147483646}, std::int64_t{1}, long_reach), long_reach);
    // The sum is past 32 bits but far below the limit of 2^40, so it must come back whole.
    EXPECT_EQ(checked_add(std::int64_t{2147483647}, std::int64_t{8}, std::int64_t{1} << 40),
              std::int64_t{2147483655});
    EXPECT_EQ(checked_add(top - 1, std::int64_t{1}, top), top);
    struct Case {
        std::int64_t a, b, largest;
    };
    // The first two sums only pass the limit; the other three leave 64 bits. Wrapped, -top - 1
    // plus -1 would give top, which equals the limit, so comparing the finished sum with the limit
    // could not catch it.
    for (const Case c : {Case{long_reach, 1, long_reach}, Case{0, long_reach + 1, long_reach},
                         Case{top, 1, top}, Case{top - 7, 8, top}, Case{-top - 1, -1, top}}) {
        try {
            checked_add(c.a, c.b, c.largest);
            ADD_FAILURE() << c.a << " + " << c.b << " within " << c.largest << " did not overflow";
        } catch (const RunTimeError& failure) {
            EXPECT_EQ(failure.number, error::overflow);
        }
    }
}

// The site is taken inside the function, so repeated calls yield the same one, while site_two
// stands for another place.
CallSite site_one() { return CallSite::current(); }
CallSite site_two() { return CallSite::current(); }

std::string location_text(const CallSite& site) {
    const std::string report = error_report(6, failure_location(site));
    const std::size_t at = report.find(" at address ");
    // " at address " is 12 characters long, and the pair after it is 9: four digits, a colon, four
    // digits. The closing line end is left out.
    return report.substr(at + 12, 9);
}

TEST(FailureLocation, OneCallSiteOnePairDistinctSitesDistinctPairs) {
    EXPECT_EQ(location_text(site_one()), location_text(site_one()));
    std::set<std::string> seen;
    // Two of the direct calls share a line and differ only in column, so the line number alone
    // cannot tell them apart.
    const CallSite sites[] = {site_one(), site_two(), CallSite::current(), CallSite::current(),
                              CallSite::current()};
    for (const CallSite& site : sites) {
        const std::string text = location_text(site);
        EXPECT_TRUE(std::regex_match(text, std::regex("[0-9A-F]{4}:[0-9A-F]{4}"))) << text;
        seen.insert(text);
    }
    // The set drops repeats, so two sites sharing a pair would make it smaller than the array.
    EXPECT_EQ(seen.size(), std::size(sites));
}

}  // namespace
}  // namespace vornelix
