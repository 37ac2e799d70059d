#pragma once
// Where each tab's parts stand in the tab row, in twips of the strip: a pure function of the
// caption sizes, the row height, the selected tab and whether close pictures show.

#include <span>
#include <vector>

namespace controls::tabstrip {

constexpr int kDefaultRowHeight = 300;  // twips
constexpr int kEdgeWidth = 30;          // each edge picture: two pixels
constexpr int kCaptionPadding = 90;     // on each side of the caption
constexpr int kLowered = 15;            // other tabs stand one pixel lower than the selected one

// A row height of 0 stands for the default.
inline int RowHeight(int th) { return th == 0 ? kDefaultRowHeight : th; }

struct TwipsBox {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipsBox&) const = default;
};

// One loaded tab, as measured: its caption label's size (in the look its selection gives it)
// and its close picture's size.
struct TabMeasure {
    int number = 0;
    int captionWidth = 0;
    int captionHeight = 0;
    int closeWidth = 210;
    int closeHeight = 210;
};

struct TabPlacement {
    int number = 0;
    bool selected = false;
    TwipsBox leftEdge;
    TwipsBox middle;
    TwipsBox rightEdge;
    TwipsBox close;  // only meaningful with close pictures on
    int captionLeft = 0;
    int captionTop = 0;
};

// Tabs in increasing number, side by side; neighbours overlap by one pixel.
std::vector<TabPlacement> PlaceTabs(std::span<const TabMeasure> tabs, int th, int activeTab,
                                    bool closeButton);

// The page frame under the row.
TwipsBox PageBox(int th, int stripWidth, int stripHeight);

}  // namespace controls::tabstrip
