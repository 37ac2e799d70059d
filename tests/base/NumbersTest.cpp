/*
 * Pins down how numbers are rounded and turned into text, with tables of inputs and exact expected
 * results. Rounding sends ties to the even neighbour, and the formatted values follow the same
 * rule, as 2.5 shown as 2 demonstrates.
 */
#include <gtest/gtest.h>

#include "base/NumberFormat.h"
#include "base/Rounding.h"

namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    const struct { double in; double out; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {2.5001, 3},
        {1535.0 / 1024, 1}, {1536.0 / 1024, 2}, {2560.0 / 1024, 2}, {0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(base::RoundHalfEven(c.in), c.out) << c.in;
    // A value beyond the 64-bit range stops at the largest integer.
    EXPECT_EQ(base::RoundToInt64(1e30), INT64_MAX);
    // 0.125 is exact in binary, so it is a true tie and goes to the even 0.12.
    EXPECT_EQ(base::RoundHalfEvenTo(0.125, 2), 0.12);
    EXPECT_EQ(base::RoundHalfEvenTo(0.135, 2), 0.14);
}

TEST(NumberFormat, PatternsOfTheProgram) {
    // A 0 in the pattern forces a digit there and in the places after it, so "###0,##" pads 5 to
    // 005, while "#,##" has none and shows zero as empty text.
    const struct { double value; const char* pattern; const char* text; } cases[] = {
        {0, "##,##0", "0"},
        {999, "##,##0", "999"},
        {1000.0 / 1024, "##,##0", "1"},
        {1234567, "##,##0", "1,234,567"},
        {2.5, "##,##0", "2"},
        {0, "#,##", ""},
        {7, "#,##", "7"},
        {12345, "#,##", "12,345"},
        {0, "#,##0.00", "0.00"},
        {1.005, "#,##0.00", "1.00"},
        {1234.5, "#,##0.00", "1,234.50"},
        {1048576.0 / 1048576, "#,##0.00", "1.00"},
        {5, "###0,##", "005"},
        {42, "###0,##", "042"},
        {318, "###0,##", "318"},
        {1023, "###0,##", "1,023"},
        {0, "###0,##", "000"},
        {-1500, "##,##0", "-1,500"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::FormatNumber(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
    }
    // The pattern keeps its own comma and point; only the output takes the given separators.
    EXPECT_EQ(base::FormatNumber(1234.5, "#,##0.00", {.thousands = '.', .decimal = ','}), "1.234,50");
}

}  // namespace
