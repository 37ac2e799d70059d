/*
 * Checks how the finds of a scan become a table: size texts are read as kilobytes, summed and
 * counted per category code, and written back as text. The number and order of the rows are fixed,
 * so the tests address a category by its index.
 */
#include "mainwindow/core/ScanDetails.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

std::string CodeOnly(std::string_view code) { return std::string(code) + " - "; }

TEST(ScanDetails, SizeTextsInKilobytes) {
    EXPECT_FLOAT_EQ(SizeTextKilobytes("999 Bytes"), 999.0f / 1024.0f);
    EXPECT_FLOAT_EQ(SizeTextKilobytes("1 KB"), 1.0f);
    EXPECT_FLOAT_EQ(SizeTextKilobytes("1,234 KB"), 1234.0f);
    EXPECT_FLOAT_EQ(SizeTextKilobytes("1.234 KB", {.thousands = '.', .decimal = ','}), 1234.0f);
    // Without the space before the unit, or without a number, the text counts as 0.
    EXPECT_FLOAT_EQ(SizeTextKilobytes("12KB"), 0.0f);
    EXPECT_FLOAT_EQ(SizeTextKilobytes("x KB"), 0.0f);
}

TEST(ScanDetails, TwentyFourRowsInTheSideBarOrderWhateverTheFinds) {
    const auto rows = SummariseScan({{"XM", "1 KB"}, {"ICO", "2 KB"}, {"???", "5 KB"}}, CodeOnly);
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[0].category, "ICO - ");
    EXPECT_EQ(rows[13].category, "PPM - ");
    EXPECT_EQ(rows[14].category, "AVI - ");
    EXPECT_EQ(rows[22].category, "ASF - ");
    EXPECT_EQ(rows[23].category, "XM - ");
    EXPECT_EQ(rows[0].files, " 1");
    EXPECT_EQ(rows[23].files, " 1");
    EXPECT_EQ(rows[1].files, " ");
    EXPECT_EQ(rows[1].size, "0.00 MB.");
}

TEST(ScanDetails, SumsAndCounts) {
    // 766 bytes are 0.748 KB, so the sum is 1,246.748 KB, or 1.2175 MB, shown as 1.22.
    const auto three = SummariseScan({{"PNG", "766 Bytes"}, {"PNG", "12 KB"}, {"PNG", "1,234 KB"}}, CodeOnly);
    EXPECT_EQ(three[6].files, " 3");
    EXPECT_EQ(three[6].size, "1.22 MB.");
    EXPECT_EQ(SummariseScan({{"AVI", "1,048,576 KB"}}, CodeOnly)[14].size, "1,024.00 MB.");
    const std::vector<DetailsInput> thousand(1000, {"GIF", "1 KB"});
    EXPECT_EQ(SummariseScan(thousand, CodeOnly)[5].files, " 1,000");
    EXPECT_EQ(SummariseScan({{"ico", "1 KB"}}, CodeOnly)[0].files, " ");  // codes compare with case
}

}  // namespace
}  // namespace mainwindow
