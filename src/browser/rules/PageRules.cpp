/*
 * Does the arithmetic of the paged view: page counts, the row of page links, thumbnail positions
 * and captions. BuildPageLinks makes the first row from the highest find number, and each click
 * returns a changed copy of the row together with the page to show. Captions count pages from 1,
 * while PageLinkClick::page counts from 0. ClickFirst and ClickLast reuse ClickPageLink by writing
 * the wanted page into an end link.
 */
#include "browser/rules/PageRules.h"

#include <algorithm>
#include <cctype>

#include "scan/Store.h"

namespace browser {
namespace {

constexpr std::array<std::string_view, 10> kSoundAndVideo = {"WAV", "AVI", "MID", "MP3", "BIK",
                                                             "FLC", "SWF", "OGG", "ASF", "XM"};
// A click near either end moves the window of links so that it reaches 10 pages past the
// clicked page on that side.
constexpr std::int32_t kWindowReach = 10;
constexpr int kLeftZoneEnd = 5;      // links 0..4 move the window left
constexpr int kRightZoneStart = 11;  // links 11..14 move it right

bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

// Leaves current at -1 when no link carries that page.
void MarkCurrent(PageLinks& links, std::int32_t page) {
    links.current = -1;
    for (int i = 0; i < kPageLinkCount; ++i) {
        if (links.captions[static_cast<std::size_t>(i)] == page) {
            links.current = i;
            break;
        }
    }
}

}  // namespace

bool IsSoundOrVideoCode(std::string_view code, CodeMatch match) {
    return std::any_of(kSoundAndVideo.begin(), kSoundAndVideo.end(), [&](std::string_view c) {
        return match == CodeMatch::Exact ? c == code : SameNoCase(c, code);
    });
}

std::string SideBarCaption(std::string_view label, std::int32_t counter,
                           base::NumberSymbols symbols) {
    return std::string(label) + '\t' + base::FormatNumber(counter, "##,##0", symbols);
}

std::int32_t PageCountFor(std::int32_t highest) {
    if (highest <= 0) {
        return 0;
    }
    // Subtracting 1 first keeps a full page from opening another: kFilesPerPage finds give 1 page,
    // one more gives 2.
    return (highest - 1) / kFilesPerPage + 1;
}

std::int32_t PageOfFirstNumber(std::int32_t firstNumber) {
    return (firstNumber - 1) / kFilesPerPage + 1;
}

// This page counts from 0, so page 0 starts at find 1; PageOfFirstNumber answers with a page
// counted from 1.
std::int32_t FirstNumberOfPage(std::int32_t page) { return page * kFilesPerPage + 1; }

std::string PageIndicator(std::int32_t page, std::int32_t pageCount) {
    return std::to_string(page) + "/" + std::to_string(pageCount);
}

PageLinks BuildPageLinks(std::int32_t highest) {
    PageLinks links;
    const std::int32_t count = PageCountFor(highest);
    links.shown = static_cast<int>(std::min<std::int32_t>(count, kPageLinkCount));
    for (int i = 0; i < links.shown; ++i) {
        links.captions[static_cast<std::size_t>(i)] = i + 1;
    }
    links.current = links.shown > 0 ? 0 : -1;
    links.firstLast = count > kPageLinkCount;
    return links;
}

// The window of links moves only when there are more pages than links and the click is near an
// end. With 15 links showing 1 to 15 of 40 pages, a click on index 12 has caption 13, so a is 12,
// first is min(22, 40) - 14 = 8, and the links become 8 to 22. An index outside the row returns
// the links unchanged with page 0.
PageLinkClick ClickPageLink(const PageLinks& links, int index, std::int32_t pageCount) {
    PageLinkClick click{links, 0};
    if (index < 0 || index >= kPageLinkCount) {
        return click;
    }
    click.page = links.captions[static_cast<std::size_t>(index)] - 1;
    const std::int32_t a = click.page;
    if (pageCount > kPageLinkCount) {
        std::int32_t first = 0;
        if (index >= kRightZoneStart) {
            first = std::min(a + kWindowReach, pageCount) - (kPageLinkCount - 1);
        } else if (index < kLeftZoneEnd) {
            first = std::max(a - kWindowReach, 1);
        }
        // first stays 0 for a click in the middle, and the captions then stay as they are.
        if (first > 0) {
            for (int i = 0; i < kPageLinkCount; ++i) {
                click.links.captions[static_cast<std::size_t>(i)] = first + i;
            }
        }
    }
    // Searched again by caption, since after a move the clicked page sits at another index.
    MarkCurrent(click.links, a + 1);
    return click;
}

PageLinkClick ClickFirst(const PageLinks& links, std::int32_t pageCount) {
    PageLinks moved = links;
    moved.captions[0] = 1;
    return ClickPageLink(moved, 0, pageCount);
}

// With 15 links and 40 pages, a is 39 and the window is cut off at 40, so the links become 26 to
// 40.
PageLinkClick ClickLast(const PageLinks& links, std::int32_t pageCount) {
    PageLinks moved = links;
    moved.captions[kPageLinkCount - 1] = pageCount;
    return ClickPageLink(moved, kPageLinkCount - 1, pageCount);
}

// Width and height are fitted separately, so proportions can change. A 200 x 50 picture in a 100 x
// 80 box is only too wide: it lands at 2, 17 with size 96 x 46. One that fits, even exactly, keeps
// its size and is centred.
ThumbRect PlaceThumbnail(int w, int h, int boxW, int boxH) {
    const bool wide = w > boxW, tall = h > boxH;
    if (wide && tall) {
        return {2, 2, boxW - 4.0, boxH - 4.0};
    }
    if (wide) {
        return {2, (boxH - h) / 2.0 + 2, boxW - 4.0, h - 4.0};
    }
    if (tall) {
        return {(boxW - w) / 2.0 + 2, 2, w - 4.0, boxH - 4.0};
    }
    return {(boxW - w) / 2.0, (boxH - h) / 2.0, static_cast<double>(w), static_cast<double>(h)};
}

std::int32_t NumberFromSavedFileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A name without a leading number gives 0.
    return scan::LeadingFindNumber(name).value_or(0);
}

std::string ThumbnailText(std::int32_t number, int w, int h) {
    return std::to_string(number) + ". " + std::to_string(w) + " x " + std::to_string(h);
}

}  // namespace browser
