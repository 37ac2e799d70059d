// The format side bar: its groups and captions, clicks with and without a running scan, and the
// Saved Files button.

#include <gtest/gtest.h>

#include "BrowserFixture.h"
#include "DibSurface.h"
#include "forms/Graphics.h"
#include "forms/StatusBar.h"

namespace browser::testing {
namespace {

// The pixels of a 32 x 32 picture drawn on white.
std::vector<COLORREF> Pixels(const forms::Picture& picture) {
    testing_support::DibSurface dib(32, 32);
    RECT all{0, 0, 32, 32};
    // The white ground gives transparent parts a fixed colour, so two drawings of the same icon
    // compare equal. The result is 1024 pixels, row by row.
    FillRect(dib.Dc(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    picture.Render(dib.Dc(), all);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels.push_back(GetPixel(dib.Dc(), x, y));
    return pixels;
}

TEST(BrowserSideBar, TwoGroupsOfFormatsWithTheirCaptionsTagsAndIcons) {
    BrowserWindow w;
    controls::KelvoraBar& bar = w.Bar();
    ASSERT_EQ(bar.GetGroupCount(), 2);
    EXPECT_EQ(bar.GetGroupTitle(0), "Images / Icons");
    EXPECT_EQ(bar.GetGroupTitle(1), "Music / Video");
    EXPECT_EQ(bar.GetItemCount(0), 14);
    EXPECT_EQ(bar.GetItemCount(1), 10);
    // A caption is the shown name, a tab and the count.
    EXPECT_EQ(bar.GetItemCaption(0, 0), "ICO\t0");
    EXPECT_EQ(bar.GetItemCaption(1, 8), "ASF/WMV\t0");
    // The shown name may differ from the format code, so the tag carries the code that the browser
    // looks up.
    EXPECT_EQ(bar.GetItemTag(1, 8), "ASF");
    EXPECT_EQ(bar.GetItemTag(0, 13), "PPM");
    EXPECT_TRUE(bar.GetItemHyperlink(1, 9));
    EXPECT_FALSE(bar.GetItemActive(0, 0));
    // EMF (no icon of its own) and PPM show TGA's icon.
    const auto tga = Pixels(bar.GetItemIcon(0, 11));
    EXPECT_EQ(Pixels(bar.GetItemIcon(0, 12)), tga);
    EXPECT_EQ(Pixels(bar.GetItemIcon(0, 13)), tga);
    // ICO's icon differs from TGA's, which proves that the two matches above are not just every
    // icon looking the same.
    EXPECT_NE(Pixels(bar.GetItemIcon(0, 0)), tga);
}

TEST(BrowserSideBar, CaptionsShowTheHighestNumberInUse) {
    BrowserWindow w;
    w.AddFind("JPG", 7, Fixture("detectors/picture.jpg"));  // only find 7: the count is 7
    // No files are needed: captions come from the counters. The value is large enough to show the
    // thousands separator.
    w.Store().SetCounter(scan::Format::ASF, 12345);
    w.Store().SetCounter(scan::Format::JPG, w.Store().FindCounterFromExtension("JPG"));
    w.B().UpdateSideBarCounts();
    EXPECT_EQ(w.Bar().GetItemCaption(0, 4), "JPG\t7");
    EXPECT_EQ(w.Bar().GetItemCaption(1, 8), "ASF/WMV\t12,345");
    w.Store().SetCounter(scan::Format::XM, 1234);
    // The code is given in lower case and still finds the XM item.
    w.B().UpdateFormatCountOnSideBar("xm");
    EXPECT_EQ(w.Bar().GetItemCaption(1, 9), "XM\t1,234");
}

TEST(BrowserSideBar, ClicksDuringAScanAndWhileItStops) {
    BrowserWindow w;
    w.AddFind("GIF", 1, Fixture("detectors/picture.gif"));
    // With the scan running, the click must leave no trace: no active item, no page and no current
    // format.
    w.state.scanIdle = false;  // a scan runs: nothing at all
    w.B().KelvoraBar1_ItemClick(0, 5);
    EXPECT_FALSE(w.Bar().GetItemActive(0, 5));
    EXPECT_EQ(w.List().Count(), 0);
    EXPECT_EQ(w.state.CurrentFormat, "");

    w.state.scanIdle = true;  // stop asked for, the scan still unwinding: bold, no page
    // The disabled ZelButton7 tells the browser that a scan is still unwinding although ScanIdle
    // already says true. The item is marked, but loading stops there.
    w.Get<controls::ZelButton>("ZelButton7").SetEnabled(false);
    w.B().KelvoraBar1_ItemClick(0, 5);
    EXPECT_TRUE(w.Bar().GetItemActive(0, 5));
    EXPECT_EQ(w.List().Count(), 0);
    EXPECT_EQ(w.state.CurrentFormat, "");
}

TEST(BrowserSideBar, ClickAfterAScanShowsTheFirstPageWithTheFirstFindSelected) {
    BrowserWindow w;
    w.AddFind("GIF", 1, Fixture("detectors/picture.gif"));
    w.AddFind("GIF", 2, Fixture("gif/photo.gif"));
    w.Get<forms::PictureBox>("Picture1").SetVisible(true);  // the finished scan's panel
    auto& status = w.Get<forms::StatusBar>("StatusBar1");
    // Old texts are put in both panels so that their clearing can be seen.
    status.AddPanel("c:\\old");
    status.AddPanel("12 KB");
    int clicks = 0;
    w.List().onClick = [&] { ++clicks; };
    // ICO has no finds, so this click selects nothing and does not raise the list's onClick. That
    // is why the count is 1 after two clicks on the bar.
    w.B().KelvoraBar1_ItemClick(0, 0);  // first another format
    w.B().KelvoraBar1_ItemClick(0, 5);
    EXPECT_FALSE(w.Bar().GetItemActive(0, 0));
    EXPECT_TRUE(w.Bar().GetItemActive(0, 5));
    EXPECT_FALSE(w.Get<forms::PictureBox>("Picture1").Visible());
    EXPECT_EQ(w.state.CurrentFormat, "GIF");
    EXPECT_EQ(w.state.PageKind, 1);
    ASSERT_EQ(w.List().Count(), 2);
    // The first find is selected as if the user had clicked it: onClick runs once and the list
    // takes the focus.
    EXPECT_TRUE(w.List().Selected(1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(status.PanelText(1), "");
    EXPECT_EQ(status.PanelText(2), "");
    // Holds because the fixture shows its window by default; a control in a hidden window would
    // not be the one in use.
    EXPECT_EQ(GetFocus(), w.List().Hwnd());
}

TEST(BrowserSideBar, FormatWithoutFindsShowsAnEmptyPageWithoutLinks) {
    BrowserWindow w;
    int clicks = 0;
    w.List().onClick = [&] { ++clicks; };
    w.B().KelvoraBar1_ItemClick(1, 8);  // ASF/WMV: its tag shows the ASF folder
    EXPECT_EQ(w.state.CurrentFormat, "ASF");
    // AppFolder ends with a backslash, and so does the page's folder.
    EXPECT_EQ(w.state.PageFolder, w.Store().AppFolder() + "ASF\\");
    EXPECT_EQ(w.List().Count(), 0);
    // With an empty list there is no first find to select, so no click is raised.
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(w.Get<forms::Label>("Label7", 0).Visible());
    EXPECT_FALSE(w.Get<forms::Label>("Label70").Visible());
}

TEST(BrowserSideBar, SavedFilesOpensThePaneOnlyWhenItIsNotShownAndNoScanRuns) {
    BrowserWindow w;
    w.state.PageKind = 1;
    w.B().ZelButton1_Click();  // the saved-finds pane shows already
    // The initial -1 is still there, so SetMainViewMode was not called.
    EXPECT_EQ(w.state.viewMode, -1);

    // Element 0 of Picture5 is the saved-finds pane. It stays hidden from here on, so each later
    // click is decided by the other conditions.
    w.Get<forms::PictureBox>("Picture5", 0).SetVisible(false);
    w.state.scanIdle = false;
    w.B().ZelButton1_Click();  // a scan runs
    EXPECT_EQ(w.state.viewMode, -1);
    // The button reads the scan's state but must not change it.
    EXPECT_FALSE(w.state.scanIdle);

    w.state.scanIdle = true;
    w.state.folderFailure = true;
    w.B().ZelButton1_Click();  // a format folder cannot be made
    EXPECT_EQ(w.state.viewMode, -1);

    w.state.folderFailure = false;
    // No BMP file exists. The 3 in the caption below shows that the click refreshes captions from
    // the counters without a recount from disk.
    w.Store().SetCounter(scan::Format::BMP, 3);
    w.B().ZelButton1_Click();
    EXPECT_EQ(w.state.viewMode, 1);
    // Kind 1 was set at the start, so the 0 shows that opening the pane drops the old page.
    EXPECT_EQ(w.state.PageKind, 0);
    EXPECT_EQ(w.state.PageCount, 0);
    EXPECT_EQ(w.Bar().GetItemCaption(0, 3), "BMP\t3");
}

}  // namespace
}  // namespace browser::testing
