// Listing one store subfolder: number order, duplicates, names without a number.

#include "browser/rules/PageListing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "scan/FileSystem.h"

namespace browser {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

// Fills a temporary folder with small files and compares what ListPageFiles returns, reports and
// deletes with what should be left. Folder adds the closing slash, because names are appended
// directly to the folder text. The events let a test follow the handling of duplicates: a warning
// with number and name, then a notice once the file is gone.
std::string Folder(const TempDir& dir) { return dir.Path().string() + "/"; }

TEST(PageListing, FindsInNumberOrderWithoutForeignNames) {
    TempDir dir;
    // Only three of these are ICO finds. Number 0, a missing number, another ending and the longer
    // ending ICOX rule the others out, as does being a directory for 7_dir.ICO below. Sorted as
    // text, 10_b.ICO would come before 2_a.ico.
    for (const char* name : {"10_b.ICO", "2_a.ico", "1_z.ICO", "readme.ICO", "0_x.ICO",
                             "x_1.ICO", "3_c.CUR", "4_d.ICOX", "_5.ICO"}) {
        WriteFile(dir.File(name), "x");
    }
    std::filesystem::create_directory(dir.Path() / "7_dir.ICO");
    int warnings = 0;
    PageListingEvents events;
    events.warnDuplicate = [&](std::int32_t, const std::string&) { ++warnings; };
    const auto names = ListPageFiles(Folder(dir), "ICO", events);
    EXPECT_EQ(names, (std::vector<std::string>{"1_z.ICO", "2_a.ico", "10_b.ICO"}));
    EXPECT_EQ(warnings, 0);
    // Names without a number stay on disk.
    for (const char* name : {"readme.ICO", "0_x.ICO", "x_1.ICO", "_5.ICO"}) {
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / name)) << name;
    }
}

TEST(PageListing, SecondFileOfANumberIsDeletedAloneAndTheListingRestarts) {
    TempDir dir;
    // 5_c.ICOX and 5_b.ICO.bak share number 5 but are no ICO finds. They must survive, even though
    // one begins with the whole name of the deleted file.
    for (const char* name : {"5_a.ICO", "5_b.ICO", "5_c.ICOX", "5_b.ICO.bak", "6_a.ICO",
                             "6_b.ICO", "7_q.ICO"}) {
        WriteFile(dir.File(name), name);
    }
    std::vector<std::pair<std::int32_t, std::string>> warned;
    int restarts = 0;
    const auto names = ListPageFiles(
        Folder(dir), "ICO",
        {.warnDuplicate = [&](std::int32_t n, const std::string& name) { warned.emplace_back(n, name); },
         .duplicateDeleted = [&] {
             // Each restart sees the store without the deleted file.
             EXPECT_FALSE(std::filesystem::exists(dir.Path() / warned.back().second));
             ++restarts;
         }});
    EXPECT_EQ(names, (std::vector<std::string>{"5_a.ICO", "6_a.ICO", "7_q.ICO"}));
    EXPECT_EQ(warned, (std::vector<std::pair<std::int32_t, std::string>>{{5, "5_b.ICO"},
                                                                         {6, "6_b.ICO"}}));
    // One restart for each deleted file, 5_b.ICO and 6_b.ICO.
    EXPECT_EQ(restarts, 2);
    for (const char* kept : {"5_a.ICO", "5_c.ICOX", "5_b.ICO.bak", "6_a.ICO", "7_q.ICO"}) {
        EXPECT_TRUE(std::filesystem::exists(dir.Path() / kept)) << kept;
    }
}

TEST(PageListing, MissingFolderGivesAnEmptyPage) {
    TempDir dir;
    // The subfolder was never created; the listing is then empty and not an error.
    EXPECT_TRUE(ListPageFiles(Folder(dir) + "ICO/1_200/", "ICO").empty());
}

TEST(PageListing, SubfolderOfANumber) {
    const std::string sep(1, scan::fs::kSeparator);
    EXPECT_EQ(PageSubfolder("P" + sep, "JPG", 1), "P" + sep + "JPG" + sep + "1_200" + sep);
    // Each subfolder takes 200 numbers: (2401 - 1) / 200 = 12 full ones come before, so this one
    // runs from 12 * 200 + 1 = 2401 to 2600.
    EXPECT_EQ(PageSubfolder("P" + sep, "JPG", 2401), "P" + sep + "JPG" + sep + "2401_2600" + sep);
    EXPECT_TRUE(IsFindOfFormat("1_a.xm", "XM"));
    // The dot before the ending is required, although its case doesn't matter.
    EXPECT_FALSE(IsFindOfFormat("1_axm", "XM"));
}

}  // namespace
}  // namespace browser
