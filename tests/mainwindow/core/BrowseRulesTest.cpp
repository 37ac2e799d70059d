#include "mainwindow/core/BrowseRules.h"

#include <gtest/gtest.h>

#include <set>

namespace mainwindow {
namespace {

TEST(BrowseRules, SizeTexts) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 KB"},          {1, "1 KB"},         {1023, "1 KB"},         {1024, "1 KB"},
        {1536, "2 KB"},       {2560, "2 KB"},      {3584, "4 KB"},         {1048576, "1,024 KB"},
        {5000000000ull, "4,882,812 KB"}  // 4,882,812.5: half to even,
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(FileListSizeText(bytes), text) << bytes;
    EXPECT_EQ(FileListSizeText(1048576, {.thousands = '.', .decimal = ','}), "1.024 KB");
}

TEST(BrowseRules, FilterEntries) {
    EXPECT_EQ(FilterPattern(0, "x"), "*.*");
    EXPECT_EQ(FilterPattern(1, "x"), "*.exe;*.dll;*.ocx");
    EXPECT_EQ(FilterPattern(4, "x"), "*.do?;*.xl?;*.pp?;*.md?");
    EXPECT_EQ(FilterPattern(-1, "*.exe"), "*.exe");
    EXPECT_EQ(FilterPattern(5, "*.exe"), "*.exe");
}

TEST(BrowseRules, EveryHeaderClickFlipsTheOrder) {
    int icon = 0;
    SortState s;
    s = ClickColumn(s, 2, icon);
    EXPECT_TRUE(s.sorted);
    EXPECT_TRUE(s.descending);
    EXPECT_EQ(icon, 2);
    s = ClickColumn(s, 2, icon);
    EXPECT_FALSE(s.descending);
    EXPECT_EQ(icon, 1);
    s = ClickColumn(s, 3, icon);  // another column: the order flips all the same
    EXPECT_EQ(s.column, 3);
    EXPECT_TRUE(s.descending);
    EXPECT_EQ(icon, 2);
}

// A folder gone from the disk: the tree moves to the nearest folder above it that is there.
TEST(BrowseRules, TheNearestExistingFolderOfAGoneOne) {
    const std::set<std::string> there = {"C:\\", "C:\\a", "C:\\a\\b", "D:\\x"};
    const auto exists = [&](const std::string& path) { return there.count(path) != 0; };
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b", "C:\\a\\b"},         // still there
        {"C:\\a\\b\\c\\d", "C:\\a\\b"},   // two levels gone
        {"C:\\a\\b\\c\\", "C:\\a\\b"},     // a trailing "\\"
        {"C:\\gone", "C:\\"},         // up to the drive's root
        {"D:\\y\\z", ""},             // a drive whose root is not there
        {"E:\\", ""},
        {"\\\\server\\share\\f", ""},
        {"", ""},
    };
    for (const auto& [folder, nearest] : cases) EXPECT_EQ(NearestExistingFolder(folder, exists), nearest) << folder;
}

}  // namespace
}  // namespace mainwindow
