#pragma once
// Rules of the saved-finds pages that need no window: which formats are sound or video, the
// side-bar captions, the paging bar, thumbnail sizes and placement, and entry texts.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/NumberFormat.h"

namespace browser {

constexpr std::int32_t kFilesPerPage = 200;  // one store subfolder per page
constexpr int kPageLinkCount = 15;           // page links that serve on the paging bar

// Whether a code names one of the ten sound and video formats (the side bar's second group).
// The format selection compares exactly; the page links ignore case.
enum class CodeMatch { Exact, IgnoreCase };
bool IsSoundOrVideoCode(std::string_view code, CodeMatch match);

// Label, TAB and the count with thousands separators ("ASF/WMV\t12,345").
std::string SideBarCaption(std::string_view label, std::int32_t counter,
                           base::NumberSymbols symbols = {});

// Pages of a format whose highest find number is `highest`: rounded up, 0 when none.
std::int32_t PageCountFor(std::int32_t highest);
// The 1-based page that begins with `firstNumber` (1, 201, 401, ...).
std::int32_t PageOfFirstNumber(std::int32_t firstNumber);
// The first find number of the zero-based page `page`.
std::int32_t FirstNumberOfPage(std::int32_t page);
// The indicator "3/12".
std::string PageIndicator(std::int32_t page, std::int32_t pageCount);

// The page links Label7(0) to Label7(14): the page each shows, which are shown, which one is
// current (blue and underlined), and whether First and Last are shown.
struct PageLinks {
    std::array<std::int32_t, kPageLinkCount> captions{};
    int shown = 0;     // links 0 .. shown - 1 are visible
    int current = -1;  // -1: none
    bool firstLast = false;
};

// The bar of a format's first page: captions 1, 2, ... and link 0 current.
PageLinks BuildPageLinks(std::int32_t highest);

struct PageLinkClick {
    PageLinks links;
    std::int32_t page = 0;  // zero-based page to load
};
// A click on link `index`: with more than 15 pages the window of links moves so that the
// chosen page lands on link 5 (clicked right of link 10) or link 11 (clicked left of link 5).
PageLinkClick ClickPageLink(const PageLinks& links, int index, std::int32_t pageCount);
// "First" and "Last": link 0 shows page 1, or link 14 the last page, and is clicked.
PageLinkClick ClickFirst(const PageLinks& links, std::int32_t pageCount);
PageLinkClick ClickLast(const PageLinks& links, std::int32_t pageCount);

// The six thumbnail sizes of the View Size menus.
struct ThumbSize {
    std::string_view menu;
    int width;
    int height;
};
inline constexpr std::array<ThumbSize, 6> kThumbSizes = {{
    {"menu200x150", 200, 150},
    {"menu160x120", 160, 120},
    {"menu120x90", 120, 90},
    {"menu80x60", 80, 60},
    {"menu60x45", 60, 45},
    {"menu32x32", 32, 32},
}};
// The box a page draws in while no size has been chosen (ThumbWidth and ThumbHeight are 0):
// the size the settings choose by default.
inline constexpr ThumbSize kUnsetThumbSize = {"menu60x45", 60, 45};

// Where a picture of w x h goes in a thumbnail box of boxW x boxH: unscaled and centred when it
// fits, else stretched into the box 2 pixels in from each edge on the axes it overflows.
struct ThumbRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};
ThumbRect PlaceThumbnail(int w, int h, int boxW, int boxH);

// The number before the first "_" of a find's file name (after the last "\"); 0 when none.
std::int32_t NumberFromSavedFileName(std::string_view path);
// "17. 640 x 480".
std::string ThumbnailText(std::int32_t number, int w, int h);

}  // namespace browser
