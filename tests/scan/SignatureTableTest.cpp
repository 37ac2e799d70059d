/*
 * Checks which signature rows BuildSignatureTable picks for a set of format flags, and in what
 * order. Default flags give the full table, compared by name, code and a few patterns; the other
 * tests start from no format or take formats out. Row positions matter here, so moving a row means
 * updating the expected lists and the fixed indexes together.
 */
#include "scan/SignatureTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scan {
namespace {

std::vector<std::string> Names(const std::vector<const SignatureRow*>& table) {
    std::vector<std::string> names;
    for (const SignatureRow* row : table) names.emplace_back(row->name);
    return names;
}

TEST(SignatureTable, AllFormatsGiveThe34RowsInSearchOrder) {
    const auto table = BuildSignatureTable(FormatFlags{});
    const std::vector<std::string> expected = {
        "PPM", "PPM", "XM",  "ASF", "EMF", "OGG", "TGA", "SWF", "SWF", "IFF", "BIK",
        "PCX", "FLC", "FLC", "CUR", "ICO", "ICO", "BMP", "BMP", "GIF", "GIF", "JPG",
        "JPG", "WAV", "PNG", "MID", "TIF", "MP3", "MP3", "MP3", "MP3", "MP3", "MP3", "WMF"};
    EXPECT_EQ(Names(table), expected);
    const std::vector<std::int32_t> codes = {9288, 9288, 8288, 8212, 8211, 4571, 882,  124,  123,
                                             1788, 1754, 1755, 1756, 1856, 15,   23,   2238, 45000,
                                             45001, 40000, 40000, 11000, 11000, 1000, 245, 2, 542, 944,
                                             944, 944, 944, 944, 944, 77};
    ASSERT_EQ(table.size(), codes.size());
    for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i]->code, codes[i]) << "row " << i + 1;
    // The length is given because the pattern holds zero bytes: without it this view would end at
    // the first one and be empty.
    EXPECT_EQ(table[6]->pattern, std::string_view("\0\0\x02\0\0\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(table[22]->pattern, std::string_view("\xFF\xD8\xFF\xEE", 4));
    EXPECT_EQ(table[29]->pattern, std::string_view("\xFF\xFB\x74\x0C\x00", 5));
    EXPECT_EQ(table[32]->pattern, std::string_view("ID3\x03\x00", 5));
}

TEST(SignatureTable, NoFormatChosenGivesAnEmptyTable) {
    EXPECT_TRUE(BuildSignatureTable(FormatFlags::None()).empty());
}

// WAV, AVI and ANI share one row, listed as WAV in the full table, so any of them must bring it
// in.
TEST(SignatureTable, AnyOneRiffFormatPutsTheRiffRowIn) {
    for (Format f : {Format::WAV, Format::AVI, Format::ANI}) {
        const auto table = BuildSignatureTable(FormatFlags::None().Set(f, true));
        ASSERT_EQ(table.size(), 1u) << Info(f).code;
        EXPECT_EQ(table[0]->pattern, "RIFF");
    }
}

TEST(SignatureTable, LeavingOutAFormatMovesTheLaterRowsUp) {
    const auto table = BuildSignatureTable(FormatFlags{}.Set(Format::ICO, false).Set(Format::MP3, false));
    // ICO has 2 rows and MP3 has 6, leaving 26; BMP moves from index 17 to 15.
    EXPECT_EQ(table.size(), 34u - 2 - 6);
    EXPECT_EQ(table[14]->name, "CUR");
    EXPECT_EQ(table[15]->name, "BMP");
}

}  // namespace
}  // namespace scan
