// Pages of saved finds under Wine: thumbnails of real finds, entries of sound and video, the
// paging bar, duplicate numbers and the thumbnail sizes.

#include <gtest/gtest.h>

#include "BitmapFile.h"
#include "BrowserFixture.h"
#include "DibSurface.h"
#include "base/RuntimeError.h"
#include "forms/Graphics.h"
#include "forms/MsgBox.h"
#include "pictures/CraftedCursors.h"

namespace browser::testing {
namespace {

namespace fs = std::filesystem;

constexpr COLORREF kFrame = RGB(179, 184, 185);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 24-bit bitmap file of one colour.
std::string Bmp(int w, int h, COLORREF color) {
    return testing_support::BitmapFile24(w, h, [&](int, int) { return testing_support::FromColorRef(color); });
}

// The pixel of thumbnail `image` (1-based) of ImageList1.
COLORREF ThumbPixel(BrowserWindow& w, int image, int x, int y) {
    // ImageList_Draw counts from 0, hence the minus one. The surface has the size of one
    // thumbnail, so x and y are thumbnail coordinates.
    auto& thumbs = w.Get<forms::ImageList>("ImageList1");
    testing_support::DibSurface dib(thumbs.ImageWidth(), thumbs.ImageHeight());
    ImageList_Draw(thumbs.Handle(), image - 1, dib.Dc(), 0, 0, ILD_NORMAL);
    return GetPixel(dib.Dc(), x, y);
}

TEST(BrowserPages, ThumbnailsOfRealFindsFramedAndPlaced) {
    BrowserWindow w;
    w.AddBytes("BMP", 1, Bmp(640, 480, RGB(255, 0, 0)));
    w.AddBytes("BMP", 2, Bmp(40, 30, RGB(0, 0, 255)));
    w.AddFind("BMP", 3, Fixture("loader/broken.jpg"));  // not a bitmap: the format's icon
    // The gap after 3 shows that an entry keeps its find's number while its place in the list is
    // 4.
    w.AddBytes("BMP", 17, Bmp(300, 50, RGB(0, 255, 0)));
    w.B().ShowFormatGroup("BMP");
    // The text gives the size of the picture itself, not of the thumbnail. For the file that does
    // not load it is the icon's 32 x 32.
    EXPECT_EQ(w.Texts(), (std::vector<std::string>{"1. 640 x 480", "2. 40 x 30", "3. 32 x 32",
                                                   "17. 300 x 50"}));
    EXPECT_EQ(w.List().Key(4), (w.Sub("BMP") / "17_src.BMP").string());
    EXPECT_TRUE(w.List().Enabled());
    // 80 x 60 boxes: frame, a stretched picture, a centred one.
    EXPECT_EQ(ThumbPixel(w, 1, 0, 0), kFrame);
    // The last pixel of an 80 x 60 box, so the frame reaches the far corner.
    EXPECT_EQ(ThumbPixel(w, 1, 79, 59), kFrame);
    EXPECT_EQ(ThumbPixel(w, 1, 40, 30), RGB(255, 0, 0));
    // A 40 x 30 picture is not enlarged. Centred in 80 x 60 it covers x 20 to 59 and y 15 to 44,
    // so (40, 30) is blue and (10, 10) is background.
    EXPECT_EQ(ThumbPixel(w, 2, 40, 30), RGB(0, 0, 255));
    EXPECT_EQ(ThumbPixel(w, 2, 10, 10), kWhite);
    EXPECT_EQ(ThumbPixel(w, 3, 0, 0), kFrame);  // the icon's thumbnail is opaque too
    EXPECT_EQ(ThumbPixel(w, 3, 2, 2), kWhite);
    // 300 x 50 is too wide for the box, and its width is cut to 76 while the height becomes 46. It
    // covers y 7 to 52, which leaves (40, 4) white.
    EXPECT_EQ(ThumbPixel(w, 4, 40, 30), RGB(0, 255, 0));  // at (2, 7), 76 x 46
    EXPECT_EQ(ThumbPixel(w, 4, 40, 4), kWhite);
}

// A picture the thumbnail loader puts into the load box whole (a 16-bit PNG through GDI+) is let
// go once its thumbnail is made: a page keeps only its thumbnails.
TEST(BrowserPages, APageKeepsOnlyItsThumbnails) {
    BrowserWindow w;
    w.AddFind("PNG", 1, Fixture("loader/deep.png"));
    w.B().ShowFormatGroup("PNG");
    ASSERT_EQ(w.Texts(), (std::vector<std::string>{"1. 16 x 16"}));
    // picLoad is the box that pictures pass through on their way to a thumbnail.
    EXPECT_TRUE(w.Get<forms::PictureBox>("picLoad").Picture().IsEmpty());
}

TEST(BrowserPages, CraftedCursorsTheLoaderRefusesShowTheFormatsIconAmongTheOthers) {
    BrowserWindow w;
    const auto cursors = testing_support::cursors::FrameListPlacements();
    int n = 0;
    for (const auto& c : cursors) {
        // Numbers run from 1 without gaps, so list item i belongs to cursor i - 1 in the loop
        // below.
        w.AddBytes("ANI", ++n, std::string(c.file.begin(), c.file.end()));
    }
    w.B().ShowFormatGroup("ANI");
    ASSERT_EQ(w.List().Count(), n);
    EXPECT_TRUE(w.List().Enabled());
    for (int i = 1; i <= n; ++i) {
        const auto& c = cursors[static_cast<std::size_t>(i - 1)];
        // Cursor and icon are both 32 x 32, so the text cannot tell which one was drawn. The
        // centre pixel does.
        EXPECT_EQ(w.List().Text(i), std::to_string(i) + ". 32 x 32") << c.what;
        // 80 x 60 boxes: the first frame is red at the centre; the format's icon is not.
        EXPECT_EQ(ThumbPixel(w, i, 40, 30) == RGB(255, 0, 0), c.platformReads) << c.what;
    }
}

TEST(BrowserPages, EveryPictureFormatLoadsItsThumbnail) {
    struct Case {
        const char* code;
        const char* file;
        const char* text;
    };
    // A null text leaves the entry's text unchecked; the count and the page kind still are.
    const Case cases[] = {
        {"ICO", "ico/im-one-16x16.ico", "1. 16 x 16"}, {"CUR", "scan/cursor.cur", nullptr},
        {"ANI", "ani/three-frames.ani", "1. 32 x 32"}, {"JPG", "detectors/picture.jpg", "1. 24 x 16"},
        {"GIF", "detectors/picture.gif", "1. 48 x 32"}, {"PNG", "detectors/picture.png", "1. 24 x 16"},
        {"TIF", "loader/redblue.tif", "1. 16 x 16"},   {"WMF", "loader/red.wmf", "1. 20 x 10"},
        {"IFF", "loader/redblack.iff", "1. 16 x 16"},  {"PCX", "detectors/picture-256.pcx", "1. 24 x 16"},
        {"TGA", "detectors/picture.tga", "1. 24 x 16"}, {"PPM", "detectors/picture.ppm", "1. 24 x 16"},
    };
    // One window serves all cases, so a count of 1 also shows that the page before was cleared.
    BrowserWindow w;
    for (const Case& c : cases) {
        w.AddFind(c.code, 1, Fixture(c.file));
        w.B().ShowFormatGroup(c.code);
        ASSERT_EQ(w.List().Count(), 1) << c.code;
        if (c.text) {
            EXPECT_EQ(w.List().Text(1), c.text) << c.code;
        }
        // Kind 1 is a page of pictures, kind 2 a page of sound or video entries.
        EXPECT_EQ(w.state.PageKind, 1) << c.code;
    }
}

TEST(BrowserPages, SoundAndVideoPagesNumberEntriesByPosition) {
    BrowserWindow w;
    w.AddFind("WAV", 1, Fixture("detectors/sound.wav"));
    w.AddFind("WAV", 2, Fixture("detectors/sound.wav"), "b");
    w.AddFind("WAV", 5, Fixture("detectors/sound.wav"), "c");  // after a gap: shown as 3
    w.B().KelvoraBar1_ItemClick(1, 3);
    EXPECT_EQ(w.state.PageKind, 2);
    // Entries are numbered by place on the page, unlike pictures: find 5 is the third file and
    // reads 3. Its key still leads to 5_c.WAV.
    EXPECT_EQ(w.Texts(), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(w.List().Key(3), (w.Sub("WAV") / "5_c.WAV").string());
    // All three entries share a single image, as there is nothing to draw for each file.
    EXPECT_EQ(w.Get<forms::ImageList>("ImageList1").Count(), 1);
    EXPECT_EQ(ThumbPixel(w, 1, 0, 0), kFrame);
    // The index counts from 0 into the page's file names, which end with one empty slot. With
    // three files, 2 is the last name, 3 the empty slot, and 4 and -1 lie outside and throw.
    EXPECT_EQ(w.B().GiveToForm3NextPicture(2), "5_c.WAV");
    EXPECT_EQ(w.B().GiveToForm3NextPicture(3), "");
    EXPECT_THROW(w.B().GiveToForm3NextPicture(4), base::RuntimeError);
    EXPECT_THROW(w.B().GiveToForm3NextPicture(-1), base::RuntimeError);
}

// Looks at the first fifteen elements of Label7, the most links shown at a time, and skips the
// hidden ones.
std::vector<std::string> LinkCaptions(BrowserWindow& w) {
    std::vector<std::string> shown;
    for (int i = 0; i < 15; ++i) {
        auto& link = w.Get<forms::Label>("Label7", i);
        if (link.Visible()) shown.push_back(link.Caption());
    }
    return shown;
}

// Both ends are included; a last below first gives an empty list.
std::vector<std::string> Numbers(int first, int last) {
    std::vector<std::string> v;
    for (int i = first; i <= last; ++i) v.push_back(std::to_string(i));
    return v;
}

TEST(BrowserPages, PagingBarFollowsTheHighestNumber) {
    BrowserWindow w;
    auto& indicator = w.Get<forms::Label>("Label70");
    auto& first = w.Get<forms::Label>("LabelFirst");
    // A page covers 200 numbers whether or not files exist for them. Number 200 therefore still
    // fits on one page, and 201 needs a second although there are just two files.
    w.AddFind("PCX", 200, Fixture("detectors/picture-24.pcx"));
    w.B().ShowFormatGroup("PCX");  // one page: no bar
    EXPECT_TRUE(LinkCaptions(w).empty());
    EXPECT_FALSE(indicator.Visible());

    w.AddFind("PCX", 201, Fixture("detectors/picture-24.pcx"));
    w.B().ShowFormatGroup("PCX");
    EXPECT_EQ(LinkCaptions(w), Numbers(1, 2));
    EXPECT_EQ(indicator.Caption(), "1/2");
    EXPECT_TRUE(indicator.Visible());
    EXPECT_FALSE(first.Visible());

    // No files stand behind this counter: 3000 / 200 = 15 pages, as many as there are links.
    // ShowFormatGroup takes the counter as it is, so the made-up value holds.
    w.Store().SetCounter(scan::Format::PCX, 3000);  // 15 pages: no First and Last
    w.B().ShowFormatGroup("PCX");
    EXPECT_EQ(LinkCaptions(w), Numbers(1, 15));
    EXPECT_FALSE(first.Visible());
    // 3200 / 200 = 16 pages, one more than the links can show at once, so First and Last appear.
    w.Store().SetCounter(scan::Format::PCX, 3200);  // 16 pages
    w.B().ShowFormatGroup("PCX");
    EXPECT_TRUE(first.Visible());
    EXPECT_TRUE(w.Get<forms::Label>("LabelLast").Visible());
    EXPECT_EQ(indicator.Caption(), "1/16");
}

TEST(BrowserPages, LinkClicksMoveTheLinksAndLoadTheirPage) {
    BrowserWindow w;
    w.AddFind("JPG", 2401, Fixture("detectors/picture.jpg"));
    // Must follow AddFind, whose recount would put the counter back to 2401, which is 13 pages.
    w.Store().SetCounter(scan::Format::JPG, 3200);
    w.B().ShowFormatGroup("JPG");
    // Page 13 starts at (13 - 1) * 200 + 1 = 2401. Fifteen links that end at page 16 start at page
    // 2.
    w.B().Label7_Click(12);  // caption 13: the links show 2 .. 16
    EXPECT_EQ(LinkCaptions(w), Numbers(2, 16));
    EXPECT_EQ(w.state.PageFirstNumber, 2401);
    EXPECT_EQ(w.Get<forms::Label>("Label70").Caption(), "13/16");
    EXPECT_EQ(w.Texts(), (std::vector<std::string>{"2401. 24 x 16"}));
    // With the links starting at 2, page 13 sits at index 13 - 2 = 11, no longer at the clicked
    // index 12. The underline marks the current page and has to move along.
    auto& current = w.Get<forms::Label>("Label7", 11);
    EXPECT_EQ(current.Caption(), "13");
    EXPECT_TRUE(current.Font().Description().underline);
    EXPECT_FALSE(w.Get<forms::Label>("Label7", 0).Font().Description().underline);

    // Page 16 starts at 15 * 200 + 1 = 3001. The links already end at 16, so they stay as they
    // are.
    w.B().LabelLast_Click();
    EXPECT_EQ(LinkCaptions(w), Numbers(2, 16));
    EXPECT_EQ(w.state.PageFirstNumber, 3001);
    w.B().LabelFirst_Click();
    EXPECT_EQ(LinkCaptions(w), Numbers(1, 15));
    EXPECT_EQ(w.state.PageFirstNumber, 1);
    EXPECT_TRUE(w.Get<forms::Label>("Label7", 0).Font().Description().underline);
}

TEST(BrowserPages, LinksOfSoundFormatsLoadEntryPages) {
    BrowserWindow w;
    for (const char* code : {"OGG", "ASF", "XM"}) {
        // Number 201 makes a second page. The bytes are no real sound, which does not matter
        // because entries are listed without being decoded.
        w.AddBytes(code, 201, "data");
        w.B().ShowFormatGroup(code);
        // Index 1 is the link to page 2. Numbering by position goes on from the page's first
        // number, so its first entry reads 201.
        w.B().Label7_Click(1);
        EXPECT_EQ(w.state.PageKind, 2) << code;
        EXPECT_EQ(w.Texts(), (std::vector<std::string>{"201"})) << code;
    }
}

TEST(BrowserPages, SecondFileOfANumberIsDeletedAfterAWarning) {
    BrowserWindow w;
    w.AddFind("ICO", 5, Fixture("ico/im-one-16x16.ico"), "a");
    // Shares number 5 with 5_a.ICO. The file met first keeps the number, and this one is deleted.
    const fs::path later = w.AddFind("ICO", 5, Fixture("ico/im-one-16x16.ico"), "b");
    // Neither this name nor 0_x.ICO yields a usable number, so both are left out of the page and
    // must survive on disk. They are written directly, without a recount.
    testing_support::WriteFile((w.Sub("ICO") / "readme.ICO").string(), "x");
    testing_support::WriteFile((w.Sub("ICO") / "0_x.ICO").string(), "x");
    // The sink has to exist before the page loads, because the warning comes up during the load.
    forms::RecordingMessageSink messages;
    w.B().ShowFormatGroup("ICO");
    ASSERT_EQ(messages.Calls().size(), 1u);
    EXPECT_EQ(messages.Calls()[0].prompt,
              "There is 2 files with number ID=5\rFile: 5_b.ICO will be deleted");
    EXPECT_EQ(messages.Calls()[0].Buttons(), static_cast<UINT>(MB_OK));
    EXPECT_EQ(messages.Calls()[0].Icon(), static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_FALSE(fs::exists(later));
    EXPECT_TRUE(fs::exists(w.Sub("ICO") / "5_a.ICO"));
    EXPECT_TRUE(fs::exists(w.Sub("ICO") / "readme.ICO"));
    EXPECT_TRUE(fs::exists(w.Sub("ICO") / "0_x.ICO"));
    EXPECT_EQ(w.Texts(), (std::vector<std::string>{"5. 16 x 16"}));
    // File names on a page are followed by one empty slot.
    EXPECT_EQ(w.state.PageFiles, (std::vector<std::string>{"5_a.ICO", ""}));
}

TEST(BrowserPages, SizeMenusReloadOnlyWhileTheFindsShow) {
    BrowserWindow w;
    w.AddFind("GIF", 1, Fixture("detectors/picture.gif"));
    w.B().ShowFormatGroup("GIF");
    auto& thumbs = w.Get<forms::ImageList>("ImageList1");
    EXPECT_EQ(thumbs.ImageWidth(), 80);

    // While element 1 of Picture5 is visible, a new size is stored and ticked in the menu, but the
    // thumbnails already made stay at 80.
    w.Get<forms::PictureBox>("Picture5", 1).SetVisible(true);  // the browse pane
    w.B().ThumbSizeMenuClick("menu120x90");
    EXPECT_EQ(w.state.ThumbWidth, 120);
    EXPECT_EQ(w.state.ThumbHeight, 90);
    EXPECT_TRUE(w.Form().Menus().Find("menu120x90")->Checked());
    EXPECT_EQ(thumbs.ImageWidth(), 80);  // no page loaded

    // With the pane hidden again, the menu click loads the page at once in the new size. The tick
    // also moves, since one size is checked at a time.
    w.Get<forms::PictureBox>("Picture5", 1).SetVisible(false);
    w.Form().Menus().Find("menu32x32")->onClick();
    EXPECT_FALSE(w.Form().Menus().Find("menu120x90")->Checked());
    EXPECT_TRUE(w.Form().Menus().Find("menu32x32")->Checked());
    EXPECT_EQ(thumbs.ImageWidth(), 32);
    EXPECT_EQ(thumbs.ImageHeight(), 32);
    // Still the picture's own size, though the thumbnail is now 32 x 32.
    EXPECT_EQ(w.Texts(), (std::vector<std::string>{"1. 48 x 32"}));
}

TEST(BrowserPages, NoSizeChosenDrawsTheDefaultBox) {
    BrowserWindow w;
    w.state.ThumbWidth = 0;
    w.state.ThumbHeight = 0;
    w.AddFind("PNG", 1, Fixture("detectors/picture.png"));
    w.B().ShowFormatGroup("PNG");
    // A size of 0 is replaced by a 60-wide box for drawing only. The stored size stays 0, so the
    // choice still counts as not made.
    EXPECT_EQ(w.Get<forms::ImageList>("ImageList1").ImageWidth(), 60);
    EXPECT_EQ(w.state.ThumbWidth, 0);
    EXPECT_EQ(w.Texts(), (std::vector<std::string>{"1. 24 x 16"}));
}

}  // namespace
}  // namespace browser::testing
