// Painting of the side bar's background and boxes.

#include "controls/sidebar/SideBarPaint.h"

#include <algorithm>

#include "controls/sidebar/SideBarLayout.h"
#include "forms/Gdi.h"

namespace controls::sidebar {
namespace {

// Draws the side bar into separate boxes: one background, a header per group, and an items box or
// detail pane below it. The background has to be drawn first, because headers copy their
// surroundings and corner pixels from it. Each surface tries its theme part through DrawThemedPart
// and falls back to classic colours and gradients when that fails. Painting also measures: it
// records in the model whether titles and captions fit and where each item takes the pointer. The
// button mask has to be prepared before custom button pictures can be used.
constexpr int kIconSize = 32;
constexpr int kSmallIconSize = 16;
constexpr int kButtonPictureSize = 19;
// The centre pixel plus 9 on either side makes 19, the size of a button picture.
constexpr int kCircleRadius = 9;

COLORREF Rgb(forms::Color c) { return forms::TranslateColor(c); }

// A variant of a font: bold and underlined as asked.
forms::GdiObject<HFONT> Variant(HFONT base, bool bold, bool underline) {
    LOGFONTA lf{};
    // Without a base font the stock GUI font supplies the attributes. The base itself is left
    // alone; weight and underline are overwritten in a copy, so a bold base turns normal unless
    // bold is asked for.
    GetObjectA(base ? base : GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline ? TRUE : FALSE;
    return forms::GdiObject<HFONT>(CreateFontIndirectA(&lf));
}

void Text(HDC dc, HFONT font, COLORREF colour, std::string_view text, RECT r, UINT flags) {
    forms::SelectGuard keep(dc, font);
    // Transparent mode keeps the gradient or picture behind the letters.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    // The length is passed explicitly because the view may be part of a longer string, such as one
    // column of a caption.
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r, flags);
}

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    forms::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FillRect(dc, &r, brush.get());
}

void Outline(HDC dc, const RECT& r, COLORREF colour) {
    forms::GdiObject<HBRUSH> brush(CreateSolidBrush(colour));
    FrameRect(dc, &r, brush.get());
}

void DrawPicture(const forms::Picture& p, HDC dc, int x, int y, int w, int h, DWORD rop = SRCCOPY) {
    // Callers may pass an unset picture; nothing is drawn for it.
    if (!p.IsEmpty()) {
        p.Render(dc, RECT{x, y, x + w, y + h}, {}, rop);
    }
}

// The circle or custom picture and the chevrons of a header's button, the classic way.
void PaintClassicButton(PaintContext& ctx, const SideBarGroup& g, SideBarBox& box) {
    const SideBarProperties& p = *ctx.props;
    const bool special = g.Kind == kSpecialGroup;
    const ColorFamily& f = p.Family(special);
    const int state = g.HeaderState;
    const forms::Color outline = state == kHeaderNormal ? f.ButtonUpColor : f.ButtonHoverColor;
    const forms::Color fill = state == kHeaderPressed ? f.ButtonDownColor : f.ButtonBackColor;
    const forms::Color chevron = state == kHeaderNormal ? f.ArrowUpColor
                                 : state == kHeaderHot  ? f.ArrowHoverColor
                                                        : f.ArrowDownColor;
    HDC dc = box.Dc();
    // Normal groups use slots 0 to 2 and special ones 3 to 5: a special group's hot button is 3 +
    // 2 - 1 = 4. The clamp keeps an odd state from reaching beyond its own three pictures.
    const int slot = (special ? 3 : 0) + std::clamp(state, 1, 3) - 1;
    // One missing picture sends all buttons to the drawn circle, so the two styles do not mix.
    if (p.AllButtonPicturesSet() && ctx.buttonMask) {
        const POINT at = ButtonPictureCorner(ctx.c, p.HeaderHeight);
        // ANDing the mask blackens the disc and leaves the header around it. The picture is then
        // ORed in, which shows it unchanged on the black; outside the disc it has to be black
        // itself to leave the header as it is. The order cannot be swapped.
        BitBlt(dc, at.x, at.y, kButtonPictureSize, kButtonPictureSize, ctx.buttonMask->Dc(), 0, 0,
               SRCAND);
        DrawPicture(p.ButtonPictures[slot], dc, at.x, at.y, kButtonPictureSize, kButtonPictureSize,
                    SRCPAINT);
    } else {
        const POINT o = CircleCentre(ctx.c, p.HeaderHeight);
        forms::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, Rgb(outline)));
        forms::GdiObject<HBRUSH> brush(CreateSolidBrush(Rgb(fill)));
        // The guards are declared after the pen and brush and so are destroyed before them; a GDI
        // object must not be deleted while it is selected into a device context.
        forms::SelectGuard keepPen(dc, pen.get());
        forms::SelectGuard keepBrush(dc, brush.get());
        // Ellipse leaves out the right and bottom edge, hence the + 1. For c = 200 the circle
        // covers columns 155 to 173, which is 19 pixels.
        Ellipse(dc, o.x - kCircleRadius, o.y - kCircleRadius, o.x + kCircleRadius + 1,
                o.y + kCircleRadius + 1);
    }
    const POINT o = ChevronOrigin(ctx.c, p.HeaderHeight);
    forms::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, Rgb(chevron)));
    forms::SelectGuard keepPen(dc, pen.get());
    for (const Segment& s : ChevronSegments(g.WindowState == kCollapsed)) {
        MoveToEx(dc, o.x + s.a, o.y + s.b, nullptr);
        // LineTo does not draw its end point, so (1, 11) to (4, 14) lights three pixels and the
        // next segment supplies column 4.
        LineTo(dc, o.x + s.c, o.y + s.d);
    }
}

void PaintHeaderButton(PaintContext& ctx, const SideBarGroup& g, SideBarBox& box) {
    // A fixed group cannot be toggled and has no button; TitleRect gives its title part of that
    // room.
    if (g.WindowState == kFixed) {
        return;
    }
    const bool special = g.Kind == kSpecialGroup;
    const bool collapsed = g.WindowState == kCollapsed;
    const int part = special ? (collapsed ? kPartSpecialExpand : kPartSpecialCollapse)
                             : (collapsed ? kPartNormalExpand : kPartNormalCollapse);
    // The header state is passed on unchanged as the theme part's state.
    if (!DrawThemedPart(ctx, box.Dc(), part, g.HeaderState,
                        ThemedButtonRect(ctx.c, ctx.props->HeaderHeight))) {
        PaintClassicButton(ctx, g, box);
    }
}

void PaintHeaderCaption(PaintContext& ctx, SideBarGroup& g, SideBarBox& box) {
    const SideBarProperties& p = *ctx.props;
    const ColorFamily& f = p.Family(g.Kind == kSpecialGroup);
    const forms::Color colour =
        g.HeaderState == kHeaderNormal ? f.HeaderForeColor : f.HeaderHoverColor;
    forms::GdiObject<HFONT> bold = Variant(ctx.BoxFont(), true, false);
    const int t = TextHeight(ctx.font, g.Title);
    const RECT r = TitleRect(!g.BigIcon.IsEmpty(), g.WindowState == kFixed, ctx.c, box.Height(), t);
    // The width is measured in the bold font, since that is the one drawn. FullTextShowed later
    // reports this value; an empty title counts as fitting.
    g.TitleFits = g.Title.empty() || TextSize(bold.get(), g.Title).cx <= r.right - r.left;
    const POINT icon = BigIconPosition(p.HeaderHeight);
    DrawPicture(g.BigIcon, box.Dc(), icon.x, icon.y, kIconSize, kIconSize);
    Text(box.Dc(), bold.get(), Rgb(colour), g.Title, r, DT_WORD_ELLIPSIS);
}

// The classic header band: fill, gradient and cut top corners.
void PaintClassicHeader(PaintContext& ctx, const SideBarGroup& g, SideBarBox& box, int layoutY) {
    const SideBarProperties& p = *ctx.props;
    const bool special = g.Kind == kSpecialGroup;
    const int w = box.Width();
    const int h = box.Height();
    // The rows above the band keep the background PaintHeader copied there.
    const RECT band{0, kHeaderOverhang, w, h + kHeaderOverhang};
    if (special) {
        FillSolid(box.Dc(), band, Rgb(p.Special.HeaderBackColor));
        FillGradient(box.Dc(), band, p.GradientSpecialHeaderBackColor, p.Special.HeaderBackColor,
                     false, p.GradientSwap);
    } else {
        // The solid fill is needed because the gradient of a normal header covers only a strip
        // kNormalBand wide.
        FillSolid(box.Dc(), band, Rgb(p.Normal.HeaderBackColor));
        FillGradient(box.Dc(), band, p.Normal.HeaderBackColor, p.GradientNormalHeaderBackColor,
                     true, p.GradientSwap);
    }
    // The rounded look: corner pixels take the background around them.
    const int last = w - 1;
    // x is shifted from box to background coordinates, while y is already a background row.
    // Without a background the result is CLR_INVALID and the pixel keeps its colour.
    auto behind = [&](int x, int y) {
        return ctx.background ? ctx.background->Pixel(box.Left() + x, y) : CLR_INVALID;
    };
    // The corners are cut in two steps: for a width of 181, columns 0, 1, 179 and 180 in the
    // band's first row, then only 0 and 180 in the next.
    for (const int x : {0, 1, last - 1, last}) {
        const COLORREF c = behind(x, layoutY - 1);
        if (c != CLR_INVALID) {
            SetPixel(box.Dc(), x, kHeaderOverhang, c);
        }
    }
    for (const int x : {0, last}) {
        const COLORREF c = behind(x, layoutY);
        if (c != CLR_INVALID) {
            SetPixel(box.Dc(), x, kHeaderOverhang + 1, c);
        }
    }
}

}  // namespace

SIZE TextSize(HFONT font, std::string_view text) {
    forms::MemoryDc dc(CreateCompatibleDC(nullptr));
    // A private memory device context lets text be measured without a target to draw on. The
    // extent is that of a single line; line breaks do not start a new one.
    forms::SelectGuard keep(dc.get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    SIZE s{};
    GetTextExtentPoint32A(dc.get(), text.data(), static_cast<int>(text.size()), &s);
    return s;
}

int TextHeight(HFONT font, std::string_view text) {
    forms::MemoryDc dc(CreateCompatibleDC(nullptr));
    forms::SelectGuard keep(dc.get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc.get(), &tm);
    int lines = 1;
    // Each line break adds a line, so "a\r\nb" in a font 13 px high gives 26. Empty text still
    // counts as one line, and width plays no part.
    for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
         at = text.find("\r\n", at + 2)) {
        ++lines;
    }
    return lines * tm.tmHeight;
}

bool DrawThemedPart(PaintContext& ctx, HDC dc, int part, int state, const RECT& rect) {
    // The flag is overwritten by every call, so it tells only how the latest part went.
    ctx.themeDrawn = ctx.theme && ctx.theme->DrawPart(ctx.hwnd, dc, part, state, rect);
    return ctx.themeDrawn;
}

void FillGradient(HDC dc, RECT r, forms::Color start, forms::Color end, bool band, bool swap) {
    // Swapping exchanges the colours and also moves the band to the other end. In a rectangle from
    // 0 to 200 the band covers 40 to 200 normally and 0 to 160 when swapped.
    if (swap) {
        std::swap(start, end);
    }
    int x1 = r.left;
    if (band && !swap) {
        x1 = r.right - kNormalBand;
    } else if (band) {
        r.right = r.left + kNormalBand;
    }
    const COLORREF a = Rgb(start);
    const COLORREF b = Rgb(end);
    TRIVERTEX v[2] = {
        {x1, r.top, static_cast<COLOR16>(GetRValue(a) * 257),
         static_cast<COLOR16>(GetGValue(a) * 257), static_cast<COLOR16>(GetBValue(a) * 257), 0},
        {r.right, r.bottom, static_cast<COLOR16>(GetRValue(b) * 257),
         static_cast<COLOR16>(GetGValue(b) * 257), static_cast<COLOR16>(GetBValue(b) * 257), 0}};
    GRADIENT_RECT mesh{1, 0};
    GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_H);
}

void DrawBackground(PaintContext& ctx, SideBarBox& background, int width, int height) {
    background.Move(0, 0, width, height);
    background.SetVisible(true);
    // Clearing comes first, so the back colour remains wherever neither the theme part nor the
    // gradient paints.
    background.Clear(Rgb(ctx.props->BackColor));
    const RECT all{0, 0, width, height};
    if (!DrawThemedPart(ctx, background.Dc(), kPartBackground, 1, all)) {
        FillGradient(background.Dc(), all, ctx.props->GradientBackColor, ctx.props->BackColor,
                     false, ctx.props->GradientSwap);
    }
}

void PaintHeader(PaintContext& ctx, SideBarGroup& g, SideBarBox& box, int layoutY) {
    // The header's own drawing starts some rows down, so the background is copied in first to show
    // above it. A header whose top has moved above the background's first row skips the copy.
    if (box.Top() > -1 && ctx.background) {
        BitBlt(box.Dc(), 0, 0, box.Width(), box.Height(), ctx.background->Dc(), box.Left(),
               box.Top(), SRCCOPY);
    }
    const bool tall = ctx.props->HeaderHeight == 1;
    const RECT themed{0, tall ? 2 : 8, box.Width(), box.Height()};
    const int part = g.Kind == kSpecialGroup ? kPartSpecialHeader : kPartNormalHeader;
    if (!DrawThemedPart(ctx, box.Dc(), part, 1, themed)) {
        PaintClassicHeader(ctx, g, box, layoutY);
    }
    // Caption and button come after the band, which would otherwise cover them.
    PaintHeaderCaption(ctx, g, box);
    PaintHeaderButton(ctx, g, box);
}

// The items box's (or detail pane's) border and gradient, or its theme part.
void PaintItemsBackground(PaintContext& ctx, const SideBarGroup& g, SideBarBox& box, bool special) {
    const SideBarProperties& p = *ctx.props;
    const int w = box.Width();
    const int h = box.Height();
    if (DrawThemedPart(ctx, box.Dc(), special ? kPartSpecialItems : kPartNormalItems, 1,
                       RECT{0, 0, w, h})) {
        return;
    }
    // The gradients below are inset by one pixel on each side, which leaves this border visible.
    Outline(box.Dc(), RECT{0, 0, w, h}, Rgb(p.Family(special).ItemBorderColor));
    if (special) {
        FillGradient(box.Dc(), RECT{1, 1, w - 1, h - 1}, p.Special.ItemBackColor,
                     p.GradientSpecialItemBackColor, false, p.GradientSwap);
    } else {
        FillGradient(box.Dc(), RECT{1, 1, w - 1, h - 1}, p.GradientNormalItemBackColor,
                     p.Normal.ItemBackColor, false, p.GradientSwap);
    }
    (void)g;
}

void PaintItems(PaintContext& ctx, SideBarGroup& g, SideBarBox& box) {
    const bool special = g.Kind == kSpecialGroup;
    const ColorFamily& f = ctx.props->Family(special);
    const int w = box.Width();
    box.Clear(Rgb(ctx.props->BackColor));
    PaintItemsBackground(ctx, g, box, special);
    DrawPicture(g.ItemsBackground, box.Dc(), 1, 1, w - 2, box.Height() - 2);
    for (std::size_t j = 0; j < g.Items.size(); ++j) {
        SideBarItem& it = g.Items[j];
        // Rows are a fixed 24 px apart whatever the font: item 2 starts at 8 + 48 = 56.
        const int r = ItemRowTop(static_cast<int>(j));
        DrawPicture(it.SmallIcon, box.Dc(), kBoxLeft, r, kSmallIconSize, kSmallIconSize);
        const int x = it.SmallIcon.IsEmpty() ? kBoxLeft : kTextIndentWithIcon;
        const bool hot = it.State == 2;
        const COLORREF colour = Rgb(hot ? f.ItemHoverColor : f.ItemForeColor);
        // Active items are bold; the underline appears only while a hyperlink item is hot.
        forms::GdiObject<HFONT> font = Variant(ctx.BoxFont(), it.Active, hot && it.IsHyperlink);
        const int t = TextHeight(ctx.font, it.Caption);
        // The text is centred on the icon's 16 rows, whether or not there is an icon. A height of
        // 13 starts 1 px below r, while one of 26 starts 5 px above it.
        const int top = r + (kSmallIconSize - t) / 2;
        const int bottom = top + t;
        it.CaptionFits = true;
        // Each piece is measured in the font it is drawn with. One piece that is too wide marks
        // the whole caption as cut.
        auto part = [&](std::string_view text, const RECT& rect, UINT flags) {
            if (!text.empty() && TextSize(font.get(), text).cx > rect.right - rect.left) {
                it.CaptionFits = false;
            }
            Text(box.Dc(), font.get(), colour, text, rect, flags);
        };
        int right = 0;
        const std::size_t tab = it.Caption.find('\t');
        // Only the first TAB splits the caption; a later one stays in the right-hand text.
        if (tab != std::string::npos) {
            const std::string_view caption = it.Caption;
            part(caption.substr(0, tab), LeftColumn(x, top, w, bottom), DT_WORD_ELLIPSIS);
            part(caption.substr(tab + 1), RightColumn(top, w, bottom), DT_WORD_ELLIPSIS | DT_RIGHT);
            // A two-column item takes the pointer across the row, a plain one only as far as its
            // text.
            right = w - 10;
        } else {
            part(it.Caption, RECT{x, top, w - 10, bottom}, DT_WORD_ELLIPSIS);
            right = x + TextSize(ctx.font, it.Caption).cx;
        }
        // The whole of what is drawn takes the pointer: the icon's lower rows and the text's
        // last row lie below r + t whatever the font's height.
        const int iconBottom = it.SmallIcon.IsEmpty() ? r : r + kSmallIconSize;
        // With r = 8 and t = 13 the candidates are 21, 22 and, with an icon, 24, so the area ends
        // at 24, or at 22 without an icon. The rectangle is in box coordinates and dates from the
        // last paint.
        it.HitRect = RECT{kBoxLeft, r, right, std::max({r + t, bottom, iconBottom})};
    }
}

void PaintDetail(PaintContext& ctx, const SideBarGroup& g, SideBarBox& box,
                 const std::string& wrapped) {
    const SideBarProperties& p = *ctx.props;
    const int w = box.Width();
    const int h = box.Height();
    box.Clear(Rgb(p.BackColor));
    // A detail pane borrows the look of a normal group's items box.
    PaintItemsBackground(ctx, g, box, false);
    DrawPicture(g.ItemsBackground, box.Dc(), 1, 1, w - 1, h - 1);
    int top = kItemsTopMargin;
    if (!g.DetailPicture.IsEmpty()) {
        // ANDing lets the pane show through the picture's white parts.
        DrawPicture(g.DetailPicture, box.Dc(), (w - kDetailPictureSize) / 2, top,
                    kDetailPictureSize, kDetailPictureSize, SRCAND);
        // With a picture the title starts at 8 + 100 + 10 = 118, otherwise at 8.
        top += kDetailPictureSize + 10;
    }
    const COLORREF colour = Rgb(p.DetailsForeColor);
    if (!g.DetailTitle.empty()) {
        forms::GdiObject<HFONT> bold = Variant(ctx.BoxFont(), true, false);
        Text(box.Dc(), bold.get(), colour, g.DetailTitle,
             RECT{10, top, w - 10, top + TextHeight(bold.get(), g.DetailTitle)}, DT_WORD_ELLIPSIS);
    }
    if (!wrapped.empty()) {
        forms::GdiObject<HFONT> plain = Variant(ctx.BoxFont(), false, false);
        // The caption starts 20 px below the title's top even when there is no title: at 138 with
        // a picture and 28 without. The flags ask for no word wrapping, so the text must arrive
        // already broken into lines.
        Text(box.Dc(), plain.get(), colour, wrapped, RECT{10, top + 20, w - 10, h}, 0);
    }
}

void DrawButtonMask(SideBarBox& mask) {
    mask.Move(0, 0, kButtonPictureSize, kButtonPictureSize);
    mask.Clear(RGB(255, 255, 255));
    const auto& rows = ButtonMaskRows();
    for (int y = 0; y < kButtonPictureSize; ++y) {
        // Each black run is centred in its row: 7 pixels start at (19 - 7) / 2 = 6 and cover
        // columns 6 to 12. The row widths are odd, so the halves come out even. White outside and
        // black inside is what the AND in PaintClassicButton relies on.
        const int from = (kButtonPictureSize - rows[y]) / 2;
        FillSolid(mask.Dc(), RECT{from, y, from + rows[y], y + 1}, RGB(0, 0, 0));
    }
}

}  // namespace controls::sidebar
