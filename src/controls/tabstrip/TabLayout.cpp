// Tab row geometry.

#include "controls/tabstrip/TabLayout.h"

namespace controls::tabstrip {

// Walks the tabs from left to right with `x` as the running left edge, placing left edge, middle,
// right edge and close picture of each.
std::vector<TabPlacement> PlaceTabs(std::span<const TabMeasure> tabs, int th, int activeTab,
                                    bool closeButton) {
    const int rowHeight = RowHeight(th);
    std::vector<TabPlacement> out;
    out.reserve(tabs.size());
    int x = 0;
    for (const TabMeasure& t : tabs) {
        TabPlacement p;
        p.number = t.number;
        p.selected = t.number == activeTab;
        const int top = p.selected ? 0 : kLowered;
        const int height = rowHeight + kLowered;
        p.leftEdge = {x, top, kEdgeWidth, height};
        x += kEdgeWidth;
        p.captionLeft = x + kCaptionPadding;
        // Centres the caption between `top` and the row's bottom: with the default row and a
        // caption 195 high, the selected tab gets (300 + 15 + 0 - 195) / 2 = 60.
        p.captionTop = (rowHeight + kLowered + top - t.captionHeight) / 2;
        int w = t.captionWidth + 2 * kCaptionPadding;
        if (closeButton) {
            w += t.closeWidth;
        }
        p.middle = {p.captionLeft - kCaptionPadding, top, w, height};
        // Holding `x` back by kLowered creates the overlap: a first tab with w = 580 has its right
        // edge at 610 to 640, and the next tab starts at 625.
        x += w - kLowered;
        p.rightEdge = {x + kLowered, top, kEdgeWidth, height};
        p.close = {p.rightEdge.left - t.closeWidth - (p.selected ? 30 : 15), p.selected ? 60 : 75,
                   t.closeWidth, t.closeHeight};
        x += kEdgeWidth;
        out.push_back(p);
    }
    return out;
}

TwipsBox PageBox(int th, int stripWidth, int stripHeight) {
    return {0, th, stripWidth, stripHeight - th};
}

}  // namespace controls::tabstrip
