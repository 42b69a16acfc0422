// The rows of the walk's dispatch table: an id's row is the first that names
// it, or the row of any other id; the ids that share a reporter or a note
// take the site of its first row, so that the same step fails at the same
// location whichever of those ids led to it.
#include "report/dispatch_row.hpp"

#include <gtest/gtest.h>

#include "avi/fourcc.hpp"

namespace vornelix {
namespace {

WalkNext report_one(ReportSession&, const Chunk&) { return WalkNext::next_chunk; }
WalkNext report_two(ReportSession&, const Chunk&) { return WalkNext::next_chunk; }

FourCC id_of(const char (&text)[5]) {
    FourCC id{};
    for (int i = 0; i < 4; ++i) id.bytes[i] = static_cast<unsigned char>(text[i]);
    return id;
}

TEST(DispatchRow, IdsSharingAReporterOrANoteShareItsFirstSite) {
    const DispatchRow rows[] = {
        reported("aaaa", report_one),
        noted("bbbb", "Stepping over b"),
        reported("cccc", report_two),
        reported("dddd", report_one),
        noted("eeee", "Stepping over b"),
        noted("ffff", "Stepping over f"),
    };
    for (std::size_t i = 1; i < std::size(rows); ++i) ASSERT_NE(rows[i].site.line(), rows[0].site.line());
    const auto table = one_site_per_reporter(rows);
    const std::size_t site_of[] = {0, 1, 2, 0, 1, 5};  // the row whose site each row takes
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(table[i].id, rows[i].id);
        EXPECT_EQ(table[i].report, rows[i].report);
        EXPECT_EQ(table[i].note.text(), rows[i].note.text());
        EXPECT_EQ(table[i].site.line(), rows[site_of[i]].site.line());
        EXPECT_EQ(table[i].site.column(), rows[site_of[i]].site.column());
    }
}

TEST(DispatchRow, AnIdsRowIsTheFirstThatNamesItExactly) {
    const DispatchRow rows[] = {
        reported("LIST", report_one),
        noted("JUNK", "first"),
        noted("JUNK", "second"),
    };
    const auto table = one_site_per_reporter(rows);
    const DispatchRow other = noted("    ", "Unknown");
    EXPECT_EQ(&row_for(table, other, id_of("LIST")), &table[0]);
    EXPECT_EQ(&row_for(table, other, id_of("JUNK")), &table[1]);
    EXPECT_EQ(&row_for(table, other, id_of("list")), &other);  // case counts
    EXPECT_EQ(&row_for(table, other, id_of("LISU")), &other);
    EXPECT_EQ(&row_for(table, other, id_of("ZIST")), &other);
}

}  // namespace
}  // namespace vornelix
