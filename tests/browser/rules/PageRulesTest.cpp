// Paging bar, thumbnail placement, captions and the sound-and-video rule.

#include "browser/rules/PageRules.h"

#include <gtest/gtest.h>

namespace browser {
namespace {

// Checks the arithmetic behind the page bar, along with thumbnail placement, captions and the list
// of sound and video codes. A page holds 200 finds and the bar shows at most 15 links.
// BuildPageLinks makes the first row of links; the click functions take a row and return the page
// to load, counted from 0, with the row to show next. Shown cuts the fixed array of captions down
// to the links in use, so that it can be compared with a Range.
std::vector<std::int32_t> Shown(const PageLinks& links) {
    return {links.captions.begin(), links.captions.begin() + links.shown};
}

std::vector<std::int32_t> Range(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> v;
    for (std::int32_t i = first; i <= last; ++i) v.push_back(i);
    return v;
}

TEST(PageRules, SoundAndVideoCodes) {
    for (const char* code : {"WAV", "AVI", "MID", "MP3", "BIK", "FLC", "SWF", "OGG", "ASF", "XM"}) {
        EXPECT_TRUE(IsSoundOrVideoCode(code, CodeMatch::Exact)) << code;
    }
    // The codes that must fail are tried with the looser comparison, so the stricter one is not
    // what rejects them. WMV is among them, although ASF passes.
    for (const char* code : {"ICO", "EMF", "PPM", "WMV", "", "XYZ"}) {
        EXPECT_FALSE(IsSoundOrVideoCode(code, CodeMatch::IgnoreCase)) << code;
    }
    // The format selection compares exactly, the page links without regard to case.
    EXPECT_FALSE(IsSoundOrVideoCode("ogg", CodeMatch::Exact));
    EXPECT_TRUE(IsSoundOrVideoCode("ogg", CodeMatch::IgnoreCase));
    EXPECT_TRUE(IsSoundOrVideoCode("Xm", CodeMatch::IgnoreCase));
}

TEST(PageRules, SideBarCaptionCarriesTheCounterWithSeparators) {
    EXPECT_EQ(SideBarCaption("ASF/WMV", 12345), "ASF/WMV\t12,345");
    EXPECT_EQ(SideBarCaption("JPG", 1234), "JPG\t1,234");
    EXPECT_EQ(SideBarCaption("ICO", 0), "ICO\t0");
    // The separators are passed in; the calls above use the default comma.
    EXPECT_EQ(SideBarCaption("XM", 1234567, {.thousands = '.', .decimal = ','}), "XM\t1.234.567");
}

TEST(PageRules, PageCountsAndIndicator) {
    struct Case {
        std::int32_t highest, pages;
    };
    // Pages are rounded up, so 200 finds fill one page and 201 need two; zero or a negative number
    // gives none. The first entry names its type so that the type of the list can be deduced.
    for (const Case c : {Case{0, 0}, {-5, 0}, {1, 1}, {200, 1}, {201, 2}, {3000, 15}, {3001, 16},
                         {3200, 16}, {20000, 100}}) {
        EXPECT_EQ(PageCountFor(c.highest), c.pages) << c.highest;
    }
    EXPECT_EQ(PageOfFirstNumber(1), 1);
    EXPECT_EQ(PageOfFirstNumber(401), 3);
    // Here pages count from 0: 12 * 200 + 1 = 2401. PageOfFirstNumber above counts from 1, with
    // 401 on page 3.
    EXPECT_EQ(FirstNumberOfPage(12), 2401);
    EXPECT_EQ(PageIndicator(3, 12), "3/12");
}

TEST(PageRules, FirstPageLinks) {
    const PageLinks none = BuildPageLinks(0);
    EXPECT_EQ(none.shown, 0);
    // No link is current when there are no pages; otherwise this is an index into the captions,
    // from 0.
    EXPECT_EQ(none.current, -1);
    EXPECT_FALSE(none.firstLast);

    const PageLinks two = BuildPageLinks(201);
    EXPECT_EQ(Shown(two), Range(1, 2));
    EXPECT_EQ(two.current, 0);
    EXPECT_FALSE(two.firstLast);

    const PageLinks fifteen = BuildPageLinks(3000);
    EXPECT_EQ(Shown(fifteen), Range(1, 15));
    EXPECT_FALSE(fifteen.firstLast);

    // The sixteenth page gets no link of its own at first, and the jumps to the first and last
    // page appear.
    const PageLinks sixteen = BuildPageLinks(3001);
    EXPECT_EQ(Shown(sixteen), Range(1, 15));
    EXPECT_TRUE(sixteen.firstLast);
}

TEST(PageRules, LinkClicksMoveTheWindowOfLinks) {
    // One click on a row of 15 links, with the row and the marked link expected after it.
    struct Case {
        std::int32_t pageCount;
        std::int32_t firstShown;  // the links before the click show firstShown .. firstShown + 14
        int index;
        std::int32_t page;  // zero-based page loaded
        std::int32_t newFirst;
        int current;
    };
    // A click near the right end makes the clicked caption plus 9 the last link: caption 12 gives
    // 21, so links 7 to 21, with page 12 at index 5. Near the left end the first link becomes the
    // caption minus 11: caption 22 gives links 11 to 25, with the page at index 11.
    const Case cases[] = {
        {16, 1, 12, 12, 2, 11},    // caption 13: last = min(22, 16) = 16, links 2 .. 16
        {21, 7, 4, 10, 1, 10},     // caption 11: first = max(0, 1), links 1 .. 15
        {40, 1, 11, 11, 7, 5},     // unclamped right: the page lands on link 5
        {40, 20, 2, 21, 11, 11},   // unclamped left: the page lands on link 11
        {40, 20, 7, 26, 20, 7},    // links 5 .. 10 stay
        {40, 26, 14, 39, 26, 14},  // at the end the window stays put
    };
    for (const Case& c : cases) {
        // The page count times 200 is the highest number that still gives exactly that many pages.
        PageLinks links = BuildPageLinks(c.pageCount * kFilesPerPage);
        // The row built above starts at 1; the captions are overwritten so that the click starts
        // from the row of the case.
        for (int i = 0; i < kPageLinkCount; ++i) links.captions[i] = c.firstShown + i;
        const PageLinkClick click = ClickPageLink(links, c.index, c.pageCount);
        EXPECT_EQ(click.page, c.page) << c.pageCount << "/" << c.index;
        EXPECT_EQ(Shown(click.links), Range(c.newFirst, c.newFirst + 14)) << c.index;
        EXPECT_EQ(click.links.current, c.current) << c.index;
        EXPECT_TRUE(click.links.firstLast);
    }
}

TEST(PageRules, FewPagesNeverMoveAndFirstLastJump) {
    // 450 finds make three pages, which all fit, so a click only changes the marked link.
    const PageLinks three = BuildPageLinks(450);
    const PageLinkClick click = ClickPageLink(three, 2, 3);
    EXPECT_EQ(click.page, 2);
    EXPECT_EQ(Shown(click.links), Range(1, 3));
    EXPECT_EQ(click.links.current, 2);

    PageLinks links = BuildPageLinks(30 * kFilesPerPage);
    const PageLinkClick last = ClickLast(links, 30);
    EXPECT_EQ(last.page, 29);
    EXPECT_EQ(Shown(last.links), Range(16, 30));
    EXPECT_EQ(last.links.current, 14);
    // Starts from the row that ClickLast returned, 16 to 30, so the way back to 1 to 15 is checked
    // as well.
    const PageLinkClick first = ClickFirst(last.links, 30);
    EXPECT_EQ(first.page, 0);
    EXPECT_EQ(Shown(first.links), Range(1, 15));
    EXPECT_EQ(first.links.current, 0);
}

TEST(PageRules, ThumbnailPlacement) {
    struct Case {
        int w, h, boxW, boxH;
        ThumbRect want;
    };
    // A picture that overflows the box on either side loses 4 on each side that fits and is cut to
    // the box less 4 on one that doesn't. So 300 x 50 in 80 x 60 becomes 76 x 46, centred at x = 2
    // and y = (60 - 46) / 2 = 7. Proportions are not kept. A picture exactly as large as the box
    // counts as fitting and gets no margin.
    const Case cases[] = {
        {640, 480, 80, 60, {2, 2, 76, 56}},    // both overflow: stretched into the box
        {300, 50, 80, 60, {2, 7, 76, 46}},     // only wide
        {40, 30, 80, 60, {20, 15, 40, 30}},    // fits: unscaled and centred
        {100, 40, 60, 45, {2, 4.5, 56, 36}},   // halves are not rounded
        {30, 100, 80, 60, {27, 2, 26, 56}},    // only tall
        {80, 60, 80, 60, {0, 0, 80, 60}},      // exactly the box
        {32, 32, 32, 32, {0, 0, 32, 32}},
    };
    for (const Case& c : cases) {
        const ThumbRect r = PlaceThumbnail(c.w, c.h, c.boxW, c.boxH);
        EXPECT_DOUBLE_EQ(r.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(r.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(r.width, c.want.width) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(r.height, c.want.height) << c.w << "x" << c.h;
    }
}

TEST(PageRules, NumbersAndTextsOfFinds) {
    EXPECT_EQ(NumberFromSavedFileName("C:\\KG\\ICO\\1_200\\17_setup.exe.ICO"), 17);
    // The number ends at the first underscore; later ones belong to the name.
    EXPECT_EQ(NumberFromSavedFileName("17_a_b.ICO"), 17);
    // Without a number the result is 0, which no find uses.
    EXPECT_EQ(NumberFromSavedFileName("C:\\KG\\ICO\\1_200\\readme.ICO"), 0);
    EXPECT_EQ(NumberFromSavedFileName("_5.ICO"), 0);
    EXPECT_EQ(ThumbnailText(17, 640, 480), "17. 640 x 480");
}

}  // namespace
}  // namespace browser
