// The side bar's layout and painting: background, the stack of groups, the scroll bar, the
// size and alignment rules, and the design-time look.

#include <algorithm>

#include "controls/sidebar/KelvoraBar.h"
#include "controls/sidebar/SideBarLayout.h"
#include "forms/Screen.h"

namespace controls {

using namespace sidebar;

namespace {

constexpr COLORREF kDesignCaptionColour = RGB(255, 255, 255);
constexpr double kDesignCaptionPoints = 10;

// The width limit as a whole number of pixels, so that a width set to it reads back the same.
int MaxWidth() {
    const int tpp = forms::Screen::TwipsPerPixelX();
    // Adding half a pixel rounds to the nearest one. With 15 twips per pixel a limit of 1000
    // becomes (1000 + 7) / 15 * 15 = 1005.
    return (kMaxWidthTwips + tpp / 2) / tpp * tpp;
}

}  // namespace

// Gathers what the painters need. With the default group no box font is set. A painter may change
// themeDrawn in this copy, so callers store it back in themeDrawn_, on which the group gap and the
// scroll range depend.
PaintContext KelvoraBar::Context(int group) {
    PaintContext ctx;
    ctx.hwnd = Hwnd();
    ctx.theme = p_.UseWindowTheme ? theme_ : nullptr;
    ctx.props = &p_;
    ctx.font = font_.Handle();
    if (group >= 0 && group < static_cast<int>(pairs_.size())) {
        ctx.boxFont = pairs_[group].font.Handle();
    }
    ctx.background = &background_;
    ctx.buttonMask = &buttonMask_;
    ctx.c = AreaRight();
    ctx.themeDrawn = themeDrawn_;
    return ctx;
}

int KelvoraBar::AreaRight() const {
    if (scroll_ && scroll_->Visible()) {
        return ScaleWidth() - (scroll_->PixelBounds().right - scroll_->PixelBounds().left);
    }
    return ScaleWidth();
}

void KelvoraBar::Refresh() {
    // While an animation runs, a layout would move and resize the boxes under it, so the request
    // is dropped and not queued.
    if (p_.Locked || animationRunning_ || !Hwnd()) {
        return;
    }
    PaintContext ctx = Context();
    DrawBackground(ctx, background_, ScaleWidth(), ScaleHeight());
    // Stored before LayoutGroups runs, because the gaps between groups are taken from it.
    themeDrawn_ = ctx.themeDrawn;
    if (!UserMode()) {
        Compose();
        DrawDesignCaption();
        return;
    }
    // LayoutGroups paints the boxes and returns the height they need, from which the need for a
    // scroll bar is decided; that may lay them out a second time. Only then is the result
    // composed.
    PlaceScrollBar(LayoutGroups());
    Compose();
}

// h is the unscrolled height of the stack. Showing or hiding the bar changes AreaRight and with it
// the width of the boxes, hence the repeated layouts.
void KelvoraBar::PlaceScrollBar(int h) {
    if (!scroll_) {
        return;
    }
    const int width = ScaleWidth();
    const int height = ScaleHeight();
    const int barWidth = scroll_->PixelBounds().right - scroll_->PixelBounds().left;
    if (height < h) {
        const int max = CalcScrollMax(h, height, themeDrawn_);
        if (!scroll_->Visible()) {
            scroll_->SetPixelBounds(RECT{width - barWidth, 0, width, height});
            scroll_->SetMax(max);
            scroll_->SetVisible(true);
            LayoutGroups();  // narrower now
        } else {
            const RECT r = scroll_->PixelBounds();
            // A bar already showing is touched only if its height or range differs.
            if (r.bottom - r.top != height || scroll_->Max() != max) {
                scroll_->SetPixelBounds(RECT{r.left, 0, r.right, height});
                scroll_->SetMax(max);
            }
        }
    } else if (scroll_->Visible()) {
        scroll_->SetVisible(false);
        // Parked just beyond the right edge. The layout that follows ignores the scroll value of a
        // hidden bar, so the stack also returns to the top.
        scroll_->SetPixelBounds(RECT{width, 0, width + barWidth, height});
        LayoutGroups();  // wider now
    }
}

// y is a running baseline that lies kHeaderOverhang below the top of the next header box. The
// scroll offset is taken off at the start and added back at the end, so the result does not depend
// on scrolling: with an offset of 60, a stack ending at 440 returns 500.
int KelvoraBar::LayoutGroups() {
    const int s = scroll_ && scroll_->Visible() ? kScrollUnit * scroll_->Value() : 0;
    int y = kFirstHeaderTop + kHeaderOverhang - s;
    for (int i = 0; i < model_.GroupCount(); ++i) {
        y = DrawGroupHeader(i, y);
        const SideBarGroup* g = model_.Group(i);
        if (!g) {
            break;  // a handler changed the groups
        }
        if (g->WindowState != kCollapsed) {
            y = g->Kind == kDetailGroup ? DrawDetailGroup(i, y) : DrawGroupItems(i, y);
        }
        y += GroupGap(themeDrawn_);
    }
    return y + s;
}

int KelvoraBar::DrawGroupHeader(int index, int y) {
    SideBarGroup* g = model_.Group(index);
    if (!g) {
        return y;
    }
    const int h = HeaderHeightPixels(p_.HeaderHeight);
    SideBarBox& box = pairs_[index].header;
    box.Move(kBoxLeft, y - kHeaderOverhang, BoxWidth(AreaRight()), h);
    box.SetVisible(true);
    PaintContext ctx = Context(index);
    PaintHeader(ctx, *g, box, y);
    themeDrawn_ = ctx.themeDrawn;
    // The box itself ends kHeaderOverhang higher than this. With y = 100, a height of 25 and an
    // overhang of 7 it covers 93 to 118, and 125 is returned.
    return y + h;
}

int KelvoraBar::DrawGroupItems(int index, int y) {
    SideBarGroup* g = model_.Group(index);
    if (!g) {
        return y;
    }
    const SideBarBox& header = pairs_[index].header;
    SideBarBox& box = pairs_[index].items;
    const int top = header.Top() + header.Height();
    // The items box starts at the header's bottom edge, so its height includes the overhang. With
    // y = 125, top = 118 and three rows of 20 it is 125 + 60 - 118 = 67.
    box.Move(kBoxLeft, top, BoxWidth(AreaRight()), y + kItemRowHeight * g->ItemCount() - top);
    PaintContext ctx = Context(index);
    PaintItems(ctx, *g, box);
    themeDrawn_ = ctx.themeDrawn;
    if (g->Items.empty()) {
        return y;
    }
    BeginExpand(index);
    // Read after BeginExpand, so a height changed there counts for the groups below.
    return y + pairs_[index].items.Height();
}

int KelvoraBar::DrawDetailGroup(int index, int y) {
    SideBarGroup* g = model_.Group(index);
    if (!g) {
        return y;
    }
    const int c = AreaRight();
    const HFONT font = font_.Handle();
    const std::string wrapped = WrapText(g->DetailCaption, c - 40, [font](std::string_view t) {
        return static_cast<int>(TextSize(font, t).cx);
    });
    const SideBarBox& header = pairs_[index].header;
    SideBarBox& box = pairs_[index].items;
    const int top = header.Top() + header.Height();
    const int picture = g->DetailPicture.IsEmpty() ? 0 : kDetailPictureSize + 10;
    // The height is made up like that of an items box: a text height of 52 without a picture, y =
    // 125 and top = 118 give 52 + 28 + 125 - 118 = 87.
    box.Move(kBoxLeft, top, BoxWidth(c), TextHeight(font, wrapped) + 28 + y + picture - top);
    PaintContext ctx = Context(index);
    PaintDetail(ctx, *g, box, wrapped);
    themeDrawn_ = ctx.themeDrawn;
    // Read after PaintDetail but before BeginExpand, so the groups below are placed by the height
    // that painting left.
    const int h = box.Height();
    if (h < 7) {
        return y;
    }
    BeginExpand(index);
    return y + h;
}

// Restacks the boxes by their present heights without repainting their images. It works with box
// tops, not baselines, so no overhang is added, and an items box counts only while visible.
void KelvoraBar::RepositionGroups() {
    const int s = scroll_ && scroll_->Visible() ? kScrollUnit * scroll_->Value() : 0;
    int y = kFirstHeaderTop - s;
    for (int i = 0; i < model_.GroupCount(); ++i) {
        SideBarBox& header = pairs_[i].header;
        SideBarBox& items = pairs_[i].items;
        header.SetTop(y);
        int bottom = y + header.Height();
        if (items.Visible()) {
            items.SetTop(header.Top() + header.Height());
            bottom += items.Height();
        }
        y = bottom + GroupGap(themeDrawn_);
    }
    Compose();
}

void KelvoraBar::Compose() {
    if (!Hwnd()) {
        return;
    }
    HDC dc = Surface().hDC();
    background_.DrawOnto(dc);
    if (UserMode()) {
        for (int i = 0; i < model_.GroupCount(); ++i) {
            pairs_[i].header.DrawOnto(dc);
            pairs_[i].items.DrawOnto(dc);
        }
    }
    // The border comes last, or the boxes would cover it.
    if (p_.ShowBorder) {
        forms::GdiObject<HBRUSH> brush(CreateSolidBrush(forms::TranslateColor(p_.BorderColor)));
        const RECT all{0, 0, ScaleWidth(), ScaleHeight()};
        FrameRect(dc, &all, brush.get());
    }
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void KelvoraBar::DrawDesignCaption() {
    LOGFONTA lf{};
    GetObjectA(font_.Handle(), sizeof(lf), &lf);
    lf.lfWeight = FW_BOLD;
    HDC dc = Surface().hDC();
    // A negative height asks for the character height without internal leading. Ten points at 96
    // dpi give 10 * 96 / 72, rounded to 13.
    lf.lfHeight =
        -MulDiv(static_cast<int>(kDesignCaptionPoints), GetDeviceCaps(dc, LOGPIXELSY), 72);
    forms::GdiObject<HFONT> bold(CreateFontIndirectA(&lf));
    const std::string_view text = "KelvoraBar";
    const SIZE size = TextSize(bold.get(), text);
    // Declared after bold, so it is destroyed first and the font is out of the DC before it is
    // deleted.
    forms::SelectGuard keep(dc, bold.get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kDesignCaptionColour);
    TextOutA(dc, (ScaleWidth() - size.cx) / 2, (ScaleHeight() - size.cy) / 2, text.data(),
             static_cast<int>(text.size()));
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void KelvoraBar::EnforceAlignment() {
    const int maxWidth = MaxWidth();
    if (Align() == forms::Align::None || Align() == forms::Align::Top ||
        Align() == forms::Align::Bottom) {
        // Set before SetAlign, so that a resize arriving during that call takes the other branch
        // in OnResize and does not enter here again.
        alignForced_ = true;
        SetAlign(forms::Align::Left);
        if (Width() > maxWidth) {
            SetWidth(maxWidth);
        }
    }
    if (alignForced_ && Width() > maxWidth) {
        SetWidth(maxWidth);
        SetAlign(forms::Align::Left);
        alignForced_ = false;
    }
}

void KelvoraBar::OnResize() {
    const int minWidth = kMinWidthPixels * forms::Screen::TwipsPerPixelX();
    if (Width() < minWidth) {
        SetWidth(minWidth);
        return;  // the width change brings a new resize
    }
    if (scroll_) {
        const RECT r = scroll_->PixelBounds();
        const int w = r.right - r.left;
        // A hidden bar is kept just outside the right edge, a visible one flush against it.
        const int left = scroll_->Visible() ? ScaleWidth() - w : ScaleWidth();
        scroll_->SetPixelBounds(RECT{left, r.top, left + w, r.bottom});
    }
    // At design time the alignment rules are not applied.
    if (!UserMode()) {
        Refresh();
        return;
    }
    if (!alignForced_) {
        EnforceAlignment();
    } else if (Width() > MaxWidth()) {
        SetWidth(MaxWidth());
        SetAlign(forms::Align::Left);
        return;
    }
    Refresh();
}

}  // namespace controls
