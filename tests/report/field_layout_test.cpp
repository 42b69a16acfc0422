// The check that every field table passes when the program is compiled: the
// rows follow one another with no gap or overlap and fill the body, so a
// mistyped offset or form cannot read a field from the wrong bytes.
#include "report/field_layout.hpp"

#include <gtest/gtest.h>

#include <span>
#include <vector>

namespace vornelix {
namespace {

TEST(FieldLayout, RowsMustFillTheBodyWithNoGapOrOverlap) {
    struct Case {
        const char* name;
        std::vector<FieldLine> rows;
        int size;
        bool laid_out;
    };
    const Case cases[] = {
        {"every form in turn",
         {{0, "long ", FieldForm::long_value},
          {4, "integer ", FieldForm::integer_value},
          {6, "byte ", FieldForm::byte_value},
          {7, "code ", FieldForm::code},
          {11, "flags ", FieldForm::flags}},
         15, true},
        {"no rows, no bytes", {}, 0, true},
        // Offsets wrong, though the widths add up to the body's size.
        {"a gap", {{0, "a ", FieldForm::long_value}, {8, "b ", FieldForm::long_value}}, 8, false},
        {"an overlap", {{0, "a ", FieldForm::long_value}, {2, "b ", FieldForm::integer_value}}, 6, false},
        {"a first row after the start", {{2, "a ", FieldForm::integer_value}}, 2, false},
        {"rows out of order", {{1, "a ", FieldForm::byte_value}, {0, "b ", FieldForm::byte_value}}, 2, false},
        {"the body longer than the rows", {{0, "a ", FieldForm::long_value}}, 8, false},
        {"the body shorter than the rows",
         {{0, "a ", FieldForm::long_value}, {4, "b ", FieldForm::byte_value}}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_laid_out(c.rows, c.size), c.laid_out);
        if (c.laid_out) {
            EXPECT_EQ(size_of_layout(c.rows), c.size);
        }
    }
}

TEST(FieldLayout, ARowIsFoundByItsLabel) {
    const FieldLine rows[] = {{0, "Width ", FieldForm::long_value},
                              {4, "Height ", FieldForm::long_value},
                              {8, "Planes ", FieldForm::integer_value}};
    EXPECT_EQ(row_of(rows, "Width "), 0u);
    EXPECT_EQ(row_of(rows, "Planes "), 2u);
    EXPECT_EQ(row_of(rows, "Height"), std::size(rows));  // the whole label, not a prefix
    EXPECT_EQ(row_of(rows, "Depth "), std::size(rows));
    EXPECT_EQ(size_of_layout(rows), 10);
}

}  // namespace
}  // namespace vornelix
