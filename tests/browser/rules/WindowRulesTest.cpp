// The rename and save-as windows' rules.

#include <gtest/gtest.h>

#include "browser/rules/RenameRules.h"
#include "browser/rules/SaveAsRules.h"

namespace browser {
namespace {

// A stored name is a number with an underscore, the text, and the format's extension. The offered
// text is what lies between the first underscore and the last dot, so "setup.exe" keeps its own
// extension and "3_.ICO" offers an empty text.
TEST(RenameRules, OfferedTextAndNewName) {
    EXPECT_EQ(OfferedRenameText(R"(C:\Kg\GIF\1_200\12_setup.exe.GIF)"), "setup.exe");
    EXPECT_EQ(OfferedRenameText(R"(C:\Kg\XM\1_200\5_song.mod.XM)"), "song.mod");
    EXPECT_EQ(OfferedRenameText(R"(C:\Kg\ICO\1_200\3_.ICO)"), "");
    // Number and format extension are put back around the typed text, even if that ends in another
    // extension. The result is the bare file name, without its folder.
    EXPECT_EQ(RenamedFileName(R"(C:\Kg\GIF\1_200\12_setup.exe.GIF)", "logo.png"),
              "12_logo.png.GIF");
    EXPECT_EQ(RenamedFileName(R"(C:\Kg\XM\1_200\5_song.mod.XM)", "x"), "5_x.XM");
}

TEST(RenameRules, ValidTexts) {
    // An empty text is allowed, as are spaces, inner double dots and the single byte 0xE9, which
    // lies outside ASCII.
    for (const char* good : {"", "logo.png", "a b..c", "caf\xe9"}) {
        EXPECT_TRUE(IsValidRenameText(good, 100)) << good;
    }
    // These hold characters that Windows forbids in file names, the path separators among them,
    // and a control character, the tab.
    for (const char* bad :
         {"a?b", "..\\x", "\\x", "a/b", "c:x", "a*", "a<b", "a>b", "a|b", "a\"b", "a\tb"}) {
        EXPECT_FALSE(IsValidRenameText(bad, 100)) << bad;
    }
    // The limit is inclusive: ten characters pass a limit of 10, eleven do not.
    EXPECT_TRUE(IsValidRenameText(std::string(10, 'a'), 10));
    EXPECT_FALSE(IsValidRenameText(std::string(11, 'a'), 10));
}

TEST(RenameRules, LengthLimits) {
    // The file name's limit: 255 less "12_" and ".GIF".
    EXPECT_EQ(MaxRenameTextLength(R"(C:\12_a.GIF)"), 255u - 3 - 4);
    // A deep folder: the path's limit wins.
    const std::string deep = "C:\\" + std::string(200, 'd') + "\\12_a.GIF";
    // Only the one-letter text "a" can be replaced, so the other 211 of the 212 characters are
    // fixed and 259 - 211 = 48 remain. The file name alone would allow 248. 259 is MAX_PATH
    // without its terminating null.
    EXPECT_EQ(MaxRenameTextLength(deep), 259u - (deep.size() - 1));
}

TEST(SaveAsRules, Targets) {
    using enum SaveAsType;
    EXPECT_EQ(SaveAsTarget(R"(C:\out)", "logo", Icon), R"(C:\out\logo.ICO)");
    // A drive root already ends in a backslash, and no second one is added.
    EXPECT_EQ(SaveAsTarget(R"(D:\)", "logo", Bitmap), R"(D:\logo.BMP)");
    // An extension that matches the type in any case is kept as typed. The other type's extension
    // counts as part of the name, so the next line expects both.
    EXPECT_EQ(SaveAsTarget(R"(C:\out)", "Logo.IcO", Icon), R"(C:\out\Logo.IcO)");
    EXPECT_EQ(SaveAsTarget(R"(C:\out)", "logo.bmp", Icon), R"(C:\out\logo.bmp.ICO)");
    EXPECT_EQ(SaveAsTarget(R"(C:\out)", "logo.bmp", Bitmap), R"(C:\out\logo.bmp)");
    EXPECT_EQ(SaveAsPattern(Icon), "*.ico");
    EXPECT_EQ(SaveAsPattern(Bitmap), "*.bmp");
}

TEST(SaveAsRules, PreselectionAndOptions) {
    EXPECT_EQ(PreselectedSizeOption(16, 16), 0);
    EXPECT_EQ(PreselectedSizeOption(24, 24), 1);
    EXPECT_EQ(PreselectedSizeOption(32, 32), 2);
    EXPECT_EQ(PreselectedSizeOption(48, 48), 7);
    EXPECT_EQ(PreselectedSizeOption(20, 20), kCustomSizeOption);
    // Only square sizes have an option of their own; a matching width such as the 32 in 32 by 16
    // is not enough.
    EXPECT_EQ(PreselectedSizeOption(64, 48), kCustomSizeOption);
    EXPECT_EQ(PreselectedSizeOption(32, 16), kCustomSizeOption);
    // Sizes and colours share one run of option numbers: 0, 1, 2 and 7 are sizes, 3 to 6 are
    // colours.
    EXPECT_EQ(ColoursOfOption(5), 2);
    EXPECT_EQ(ColoursOfOption(4), 16);
    EXPECT_EQ(ColoursOfOption(3), 256);
    EXPECT_EQ(ColoursOfOption(6), 24);
    EXPECT_EQ(WidthOfSizeOption(7), 48);
    // An option without a fixed width answers 0.
    EXPECT_EQ(WidthOfSizeOption(8), 0);
}

TEST(SaveAsRules, CustomSides) {
    EXPECT_EQ(ParseCustomSide("64", 1, 255), 64);
    EXPECT_EQ(ParseCustomSide(" 20 ", 1, 255), 20);
    // Zero is accepted only because the lower bound is 0 here; with a bound of 1 it is refused
    // below.
    EXPECT_EQ(ParseCustomSide("0", 0, 255), 0);
    // The whole text has to be an integer within the inclusive bounds. Anything else gives
    // nullopt, and 256 is not pulled back to 255.
    for (const char* bad : {"", " ", "0", "-4", "abc", "12px", "1.5", "256"}) {
        EXPECT_EQ(ParseCustomSide(bad, 1, 255), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace browser
