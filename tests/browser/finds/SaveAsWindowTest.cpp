// The save-as window: icons of every size and colour depth parsed back and loaded by the
// platform, bitmaps, the overwrite question, refused sizes and names, the remembered folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "browser/finds/FindFixture.h"
#include "controls/foldertree/ZelkViewFolder.h"
#include "forms/Buttons.h"
#include "forms/FileLists.h"
#include "forms/Graphics.h"
#include "forms/ListControls.h"
#include "forms/PictureBox.h"
#include "forms/TextBox.h"
#include "pictures/IconFile.h"

namespace browser::testing {
namespace {

namespace fs = std::filesystem;

// Saves a source picture through the save-as window and examines the files that land in a
// temporary folder. SetUp puts that folder into host.lastFolder, where the window starts, so a
// test only has to type a name. Most tests call Open, set options and text boxes, and then call
// OkClick directly; the window unloads when the file was written and stays loaded when something
// was refused. The last two tests run the real SaveAs command instead and post their steps
// beforehand, since these must happen while the window is open.
class SaveAsTest : public ::testing::Test {
   protected:
    CommandsWindow f;
    Form2& window = f.commands->SaveAsWindow();
    testing_support::TempDir out;
    std::string source;

    void SetUp() override {
        // 40 x 30 white, its top left quarter the transparent grey: still grey when shrunk.
        source =
            f.w.AddBytes("BMP", 1, CornerPictureFile(40, 30, RGB(255, 255, 255), RGB(150, 150, 150), 15))
                .string();
        f.host.lastFolder = out.Path().string();
    }
    // Opens the window as its openers do, without waiting for it.
    void Open(const std::string& path) {
        // The result of an earlier save is cleared before the window loads. The path goes both
        // into the tag and to CreateThumbs, which needs the window loaded.
        f.host.SaveAs().Clear();
        window.Load();
        window.SetTag(path);
        // Entry 0 of the type list writes an .ICO file, entry 1 a .BMP file.
        window.Get<forms::ComboBox>("Combo1").SetListIndex(0);
        window.CreateThumbs(path);
    }
    // One control array holds two separate choices. Indexes 0, 1, 2 and 7 are the sides 16, 24, 32
    // and 48, and 8 is Custom; 3, 4, 5 and 6 are 8, 4, 1 and 24 bits per pixel. Choosing a colour
    // leaves the chosen size standing.
    void Choose(int option) { window.Get<forms::OptionButton>("Option1", option).SetValue(true); }
    void Type(const char* box, const std::string& text) {
        window.Get<forms::TextBox>(box).SetText(text);
    }
};

// One icon to write, with the options to choose and the side and depth expected in the file.
struct IconCase {
    int sizeOption;
    const char* width;  // for Custom
    int colourOption;
    int side, bits;
};

TEST_F(SaveAsTest, WritesIconsOfEverySizeAndDepthThatParseAndLoad) {
    // For example {8, "64", 3, 64, 8} chooses Custom, types width 64 and height 0, picks option 3
    // and expects a 64 x 64 icon with 8 bits per pixel.
    const IconCase cases[] = {
        {0, "", 5, 16, 1},   {1, "", 4, 24, 4},   {2, "", 3, 32, 8},   {7, "", 6, 48, 24},
        {8, "20", 5, 20, 1}, {8, "20", 4, 20, 4}, {8, "64", 3, 64, 8}, {8, "40", 6, 40, 24},
        {2, "", 6, 32, 24},  {7, "", 3, 48, 8},
    };
    int n = 0;
    for (const IconCase& k : cases) {
        // A successful OkClick unloads the window, so each case has to open it again.
        Open(source);
        Choose(k.sizeOption);
        if (k.sizeOption == 8) {
            Type("Text2", k.width);
            Type("Text3", "0");  // as high as wide
        }
        Choose(k.colourOption);
        // A new name for each case keeps the overwrite question from coming up, for which no
        // answer is queued here.
        const std::string name = "icon" + std::to_string(++n);
        Type("Text1", name);
        window.OkClick();
        EXPECT_FALSE(window.Loaded()) << name;
        const std::string path = (out.Path() / (name + ".ICO")).string();
        EXPECT_EQ(f.host.saveAsPath, path);
        pictures::cFileIcon icon;
        const std::string file = testing_support::ReadFile(path);
        ASSERT_EQ(icon.LoadFromBytes(base::ByteView(
                      reinterpret_cast<const std::uint8_t*>(file.data()), file.size())),
                  pictures::IconParse::Loaded)
            << name;
        ASSERT_EQ(icon.ImageCount(), 1);
        EXPECT_EQ(icon.ImageWidth(1), k.side) << name;
        EXPECT_EQ(icon.ImageHeight(1), k.side) << name;
        EXPECT_EQ(icon.Entry(1).bitCount, k.bits) << name;
        // The grey corner is transparent, the white one opposite is not (the mask is stored
        // bottom up, one bit per pixel, 1 for transparent).
        const auto image = icon.ImageBytesView(1);
        // Mask rows are padded to four bytes. At side 20 a row needs 20 bits, which is 3 bytes,
        // and so takes 4.
        const std::size_t maskRow = pictures::cFileIcon::GetScanLineBytes(k.side);
        const auto maskBit = [&](int x, int y) {
            // Traced for side 20: pixel (0, 0) is in the last stored row, 19 * 4 = 76 bytes into
            // the mask, in bit 7. Pixel (19, 19) is in the first stored row, byte 19 / 8 = 2, bit
            // 7 - 3 = 4.
            const std::size_t at = icon.MaskOffset(1) + (k.side - 1 - y) * maskRow + x / 8;
            return (image[at] >> (7 - x % 8)) & 1;
        };
        EXPECT_EQ(maskBit(0, 0), 1) << name;
        EXPECT_EQ(maskBit(k.side - 1, k.side - 1), 0) << name;
        // Windows has to accept the file too, as a second opinion beside our own parser. The icon
        // is loaded without LR_SHARED, so the test owns the handle and destroys it.
        const HANDLE loaded =
            LoadImageA(nullptr, path.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
        EXPECT_NE(loaded, nullptr) << name;
        if (loaded) DestroyIcon(static_cast<HICON>(loaded));
    }
}

TEST_F(SaveAsTest, WritesABitmapOfTheChosenSizeAndPreselects) {
    Open(source);
    EXPECT_EQ(window.Get<forms::Label>("Label3").Caption(), "Original Size: 40x30");
    // 40 x 30 matches none of the fixed square sizes, so Custom is preselected and its boxes show
    // the picture's own measures.
    EXPECT_TRUE(window.Get<forms::OptionButton>("Option1", 8).Value());
    EXPECT_EQ(window.Get<forms::TextBox>("Text2").Text(), "40");
    EXPECT_EQ(window.Get<forms::TextBox>("Text3").Text(), "30");
    window.Get<forms::ComboBox>("Combo1").SetListIndex(1);
    EXPECT_EQ(window.Get<forms::FileListBox>("File1").Pattern(), "*.bmp");
    // Neither the measures of the source nor a square, so a bitmap that ignored the boxes or mixed
    // up the two sides would be noticed.
    Type("Text2", "48");
    Type("Text3", "24");
    Type("Text1", "wide");
    window.OkClick();
    const std::string bytes = testing_support::ReadFile((out.Path() / "wide.BMP").string());
    // A bitmap file has its width in the four bytes at offset 18 and its height in the four at 22,
    // so 26 bytes are needed to hold both. The low byte is enough to compare 48 and 24.
    ASSERT_GE(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[18]), 48);
    EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 24);
    // The next opening starts in the folder chosen last.
    EXPECT_EQ(f.host.lastFolder, out.Path().string());
    Open(source);
    EXPECT_EQ(window.Get<forms::FileListBox>("File1").Path(), out.Path().string());
    window.CancelClick();
}

TEST_F(SaveAsTest, TheCustomSizeBoxIsEnabledOnlyWithCustom) {
    struct Case {
        int side;  // a square source; 0 for the 40 x 30 one
        int preselected;
    };
    // 16 comes back at the end, after the 40 x 30 source had Custom enabled, to show that a new
    // opening disables the box again.
    const Case cases[] = {{16, 0}, {48, 7}, {0, 8}, {16, 0}};
    int n = 0;
    for (const Case& k : cases) {
        // The counter rises only for the square sources, which become finds 11, 12 and 13. The 40
        // x 30 one reuses the file from SetUp.
        const std::string path =
            k.side ? f.w.AddBytes("BMP", 10 + ++n,
                                  CornerPictureFile(k.side, k.side, RGB(255, 255, 255), RGB(0, 0, 0), 1))
                         .string()
                   : source;
        Open(path);
        const auto& custom = window.Get<forms::PictureBox>("Picture1");
        EXPECT_TRUE(window.Get<forms::OptionButton>("Option1", k.preselected).Value()) << k.side;
        EXPECT_EQ(custom.Enabled(), k.preselected == 8) << k.side;
        Choose(8);
        EXPECT_TRUE(custom.Enabled()) << k.side;
        Choose(2);
        EXPECT_FALSE(custom.Enabled()) << k.side;
        window.CancelClick();
    }
}

TEST_F(SaveAsTest, OverwriteNoKeepsTheWindowAndTheFile) {
    const fs::path existing = out.Path() / "old.ICO";
    testing_support::WriteFile(existing.string(), "keep me");
    Open(source);
    Type("Text1", "old");
    // The answer is queued before OkClick because the question is asked, and answered, inside that
    // call.
    f.messages.QueueAnswer(IDNO);
    window.OkClick();
    ASSERT_EQ(f.messages.Calls().size(), 1u);
    EXPECT_EQ(f.messages.Calls()[0].prompt,
              existing.string() + " already exists. would you like to overwrite?");
    EXPECT_TRUE(window.Loaded());
    EXPECT_EQ(testing_support::ReadFile(existing.string()), "keep me");
    // The window still holds the name "old", so a second OkClick is enough to ask again.
    f.messages.QueueAnswer(IDYES);
    window.OkClick();
    EXPECT_FALSE(window.Loaded());
    EXPECT_NE(testing_support::ReadFile(existing.string()), "keep me");
}

TEST_F(SaveAsTest, RefusesBadSizesAndNamesAndReportsAFailedWrite) {
    struct Case {
        const char* name;
        const char* width;
        const char* height;
        const char* message;
    };
    // Each row has a single fault: a width that is no number, is below 1 or is above 255, then a
    // name with a forbidden character or none at all. A width of 0 is refused, unlike the height
    // of 0 that the icon test uses for a square.
    const Case cases[] = {
        {"a", "abc", "10", "Width and height must be whole numbers of pixels from 1 to 255."},
        {"a", "0", "10", "Width and height must be whole numbers of pixels from 1 to 255."},
        {"a", "300", "10", "Width and height must be whole numbers of pixels from 1 to 255."},
        {"a*b", "10", "10", "Choose a valid Filename."},
        {"", "10", "10", "Choose a valid Filename."},
    };
    // One opening serves all the rows, which shows that a refusal leaves the window usable.
    Open(source);
    for (const Case& k : cases) {
        Choose(8);
        Type("Text2", k.width);
        Type("Text3", k.height);
        Type("Text1", k.name);
        window.OkClick();
        EXPECT_TRUE(window.Loaded()) << k.name << " " << k.width;
        // Stops the test here if no message came, since back() on an empty list is undefined.
        ASSERT_FALSE(f.messages.Calls().empty());
        EXPECT_EQ(f.messages.Calls().back().prompt, k.message);
    }
    window.CancelClick();
    // A source that is no picture cannot be written: said so, and the window stays.
    Open(f.w.AddBytes("XM", 1, "Extended Module").string());
    EXPECT_EQ(window.Get<forms::Label>("Label3").Caption(), "Original Size: 0x0");
    // A fixed size is chosen so that the sizes are valid and only the writing can fail.
    Choose(2);
    Type("Text1", "song");
    window.OkClick();
    EXPECT_TRUE(window.Loaded());
    EXPECT_NE(f.messages.Calls().back().prompt.find("could not be written"), std::string::npos);
    // A failed write must not leave a partial file behind.
    EXPECT_TRUE(fs::is_empty(out.Path()));
    window.CancelClick();
}

TEST_F(SaveAsTest, TheCommandOpensTheWindowModalOnTheSelectedFind) {
    f.ShowFormat("BMP");
    LoopAction inLoop;
    inLoop.Post([this] {
        EXPECT_TRUE(window.Visible());
        EXPECT_EQ(window.Caption(), "Save As ...");
        EXPECT_EQ(window.Tag(), source);
        Choose(2);
        Type("Text1", "from-command");
        window.OkClick();
    });
    f.commands->SaveAs();
    EXPECT_FALSE(window.Loaded());
    EXPECT_TRUE(fs::exists(out.Path() / "from-command.ICO"));
    // Only the size was chosen, option 2 for 32 x 32, so the 24 is the colour depth that the
    // window preselects.
    EXPECT_EQ(f.host.saveAsWidth, 32);
    EXPECT_EQ(f.host.saveAsHeight, 32);
    EXPECT_EQ(f.host.saveAsColors, 24);
}

TEST_F(SaveAsTest, TypingRightAfterTheWindowOpensNamesTheFileAndEscClosesIt) {
    f.ShowFormat("BMP");
    LoopAction inLoop;
    inLoop.Post([this] {
        EXPECT_EQ(GetFocus(), window.Get<forms::TextBox>("Text1").Hwnd());
        Choose(2);
        // The focus is read again after the choice of size, and the keys go to whichever control
        // has it by then.
        const HWND focus = GetFocus();
        for (const char c : std::string("typed")) {
            PostMessageA(focus, WM_CHAR, static_cast<WPARAM>(c), 0);
        }
        PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 0);
    });
    f.commands->SaveAs();
    EXPECT_FALSE(window.Loaded());
    EXPECT_TRUE(fs::exists(out.Path() / "typed.ICO"));
    inLoop.Post([] { PostMessageA(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0); });
    f.commands->SaveAs();
    EXPECT_FALSE(window.Loaded());
    // Only typed.ICO is there: the second opening, closed with Esc, wrote nothing.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace browser::testing
