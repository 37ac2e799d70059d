/*
 * Checks the rules that take a find's path apart, decide whether it counts as sound or video, turn
 * Windows error codes into message texts and name the finds that a command will act on. The paths
 * are plain strings, and no test here creates a file. A find's file name is its number, an
 * underscore, the name part and the format's ending.
 */
#include <gtest/gtest.h>

#include "browser/rules/FindRules.h"

namespace browser {
namespace {

TEST(FindPath, Parts) {
    const std::string path = R"(C:\Kg\GIF\1_200\12_setup.exe.GIF)";
    EXPECT_EQ(FindFileName(path), "12_setup.exe.GIF");
    EXPECT_EQ(FindFolder(path), R"(C:\Kg\GIF\1_200\)");
    EXPECT_EQ(FindNumber(path), 12);
    EXPECT_EQ(FindNumberPrefix(path), "12_");
    EXPECT_EQ(FindFormatCode(path), "GIF");
    // The code comes from the last ending alone and in capitals, so song.mod.xm gives XM.
    EXPECT_EQ(FindFormatCode(R"(C:\Kg\XM\1_200\5_song.mod.xm)"), "XM");
    // Four ways to have no number: no underscore, nothing before it, a letter among the digits,
    // and a value too large for 32 bits.
    EXPECT_EQ(FindNumber(R"(C:\a\readme.ICO)"), std::nullopt);
    EXPECT_EQ(FindNumber(R"(C:\a\_x.ICO)"), std::nullopt);
    EXPECT_EQ(FindNumber(R"(C:\a\1x_y.ICO)"), std::nullopt);
    EXPECT_EQ(FindNumber(R"(C:\a\99999999999_y.ICO)"), std::nullopt);
}

TEST(FindPath, SoundAndVideoTests) {
    using enum MediaTest;
    struct Case {
        const char* ending;
        bool activate, view, editMenu, popupDefault;
    };
    // The four questions differ by format: ASF counts for Activate and EditMenu only, XM for
    // Activate and View only. The small letters of .wav make no difference.
    const Case cases[] = {
        {"5_a.MID", true, true, true, true},      {"5_a.wav", true, true, true, true},
        {"5_a.OGG", true, true, true, true},      {"5_a.ASF", true, false, true, false},
        {"5_a.mod.XM", true, true, false, false}, {"5_a.GIF", false, false, false, false},
        {"5_a.ANI", false, false, false, false},
    };
    for (const Case& c : cases) {
        const std::string path = std::string(R"(C:\Kg\X\1_200\)") + c.ending;
        EXPECT_EQ(IsSoundOrVideo(path, Activate), c.activate) << c.ending;
        EXPECT_EQ(IsSoundOrVideo(path, View), c.view) << c.ending;
        EXPECT_EQ(IsSoundOrVideo(path, EditMenu), c.editMenu) << c.ending;
        EXPECT_EQ(IsSoundOrVideo(path, PopupDefault), c.popupDefault) << c.ending;
    }
}

TEST(FindPath, FileErrorTexts) {
    // The arguments are Windows error codes: 2 is a missing file, 32 a sharing violation and 183 a
    // name already taken.
    EXPECT_EQ(FileErrorText(2), "53 - File not found");
    EXPECT_EQ(FileErrorText(32), "75 - Path/File access error");
    EXPECT_EQ(FileErrorText(183), "58 - File already exists");
}

// What Delete, Copy To and Move To say they will act on.
TEST(FindPath, TheFindsACommandNames) {
    const std::vector<std::string> six = {"1_a.gif", "2_b.gif", "3_c.gif", "4_d.gif", "5_e.gif", "6_f.gif"};
    const auto first = [&](std::size_t n) { return std::vector<std::string>(six.begin(), six.begin() + n); };
    // A single find is given by its name alone, without a count.
    EXPECT_EQ(NamedFinds("Files", first(1), 5, "\r\r", "\r"), "1_a.gif");
    EXPECT_EQ(NamedFinds("Files", first(2), 5, "\r\r", "\r"), "2 Files\r\r1_a.gif\r2_b.gif");
    EXPECT_EQ(NamedFinds("Files", first(5), 5, "\r\r", "\r"),
              "5 Files\r\r1_a.gif\r2_b.gif\r3_c.gif\r4_d.gif\r5_e.gif");
    // The limit is 5, so five finds are listed in full, and a sixth is replaced by "..." while the
    // count still says 6.
    EXPECT_EQ(NamedFinds("Files", six, 5, "\r\r", "\r"),
              "6 Files\r\r1_a.gif\r2_b.gif\r3_c.gif\r4_d.gif\r5_e.gif\r...");
    EXPECT_EQ(NamedFinds("Dateien", first(4), 3, " - ", ", "), "4 Dateien - 1_a.gif, 2_b.gif, 3_c.gif, ...");
    // With no finds the separator after the count is dropped too.
    EXPECT_EQ(NamedFinds("Files", {}, 5, " - ", ", "), "0 Files");
}

}  // namespace
}  // namespace browser
