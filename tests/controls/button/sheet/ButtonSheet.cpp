// A window that shows every button style in every state, for looking at (and screenshots).
// Each cell is painted by the button's own painter and cut by its window region.

#include <windows.h>

#include <string>

#include "controls/button/ButtonLayout.h"
#include "controls/button/ButtonPaint.h"
#include "forms/Gdi.h"
#include "controls/button/ZelButton.h"
#include "forms/Form.h"

namespace {

using namespace controls::button;

// Column c starts at 130 + c * (112 + 12) and row r at 30 + r * (28 + 8), in pixels, so the fifth
// column begins at 626 and the twelfth row at 426.
constexpr int kCellW = 112, kCellH = 28, kLabelW = 130, kGapX = 12, kGapY = 8, kTop = 30;
constexpr COLORREF kWindowBack = RGB(236, 233, 216);

struct Row {
    int style;
    bool custom;
    const char* label;
};
// Style 5 appears twice because custom colours are a flag beside the style, which makes 12 rows
// for styles 0 to 10. PaintSheet and WinMain write the counts 12 and 5 as literals, so a change to
// the length of either table has to be carried into both.
constexpr Row kRows[] = {
    {0, false, "0 3-D edge"},      {1, false, "1 flat"},       {2, false, "2 hot-tracking"},
    {3, false, "3 double border"}, {4, false, "4 light face"}, {5, false, "5 fixed colours"},
    {5, true, "5 custom colours"}, {6, false, "6 theme"},      {7, false, "7 bevel"},
    {8, false, "8 soft gradient"}, {9, false, "9 glass"},      {10, false, "10 pixel skin"},
};
struct Column {
    int state;
    bool focus;
    const char* label;
};
// Focus is a flag beside the state, so the last column is the normal state again with the flag
// set.
constexpr Column kColumns[] = {{kNormal, false, "normal"},
                               {kHot, false, "hot"},
                               {kPressed, false, "pressed"},
                               {kDisabled, false, "disabled"},
                               {kNormal, true, "focused"}};

void PaintCell(HWND hwnd, HDC target, const Row& row, const Column& col, int x, int y) {
    forms::MemoryDc mem(CreateCompatibleDC(target));
    // Made from the target, because a new memory DC holds a one-pixel monochrome bitmap and a
    // bitmap compatible with that would have no colours.
    forms::GdiObject<HBITMAP> bits(CreateCompatibleBitmap(target, kCellW, kCellH));
    // Declared after the DC and the bitmap, so it is destroyed before them; GDI does not delete a
    // bitmap that is still selected.
    forms::SelectGuard keep(mem.get(), bits.get());
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    ButtonPaintInput in;
    in.style = row.style;
    in.look = {.state = col.state,
               .width = kCellW,
               .height = kCellH,
               .hasFocus = col.focus,
               .showFocus = true,
               .useCustomColors = row.custom,
               .backColor = RGB(255, 255, 255),
               .highlightColor = RGB(192, 255, 192),
               .sys = SystemPalette::Current()};
    in.enabled = col.state != kDisabled;
    in.icon = {LoadIconA(nullptr, IDI_INFORMATION), false, 32, 32};
    in.iconAlign = kAlignLeft;
    in.iconSize = 16;
    in.caption = std::string("&Style ") + std::to_string(row.style);
    in.font = font;
    in.fontColor = GetSysColor(COLOR_BTNTEXT);
    in.fontHighlightColor = GetSysColor(COLOR_BTNTEXT);
    in.window = hwnd;
    in.theme = &SystemButtonTheme();
    // DT_CALCRECT draws nothing and writes the text's extent back into this rectangle. It goes in
    // 104 pixels wide, the cell less 4 on each side, which is where the caption wraps. The measure
    // depends on the font selected in the DC, hence the guard around the call.
    RECT measured{4, 4, kCellW - 4, kCellH - 4};
    {
        forms::SelectGuard keepFont(mem.get(), font);
        DrawTextA(mem.get(), in.caption.c_str(), -1, &measured, DT_CALCRECT | DT_WORDBREAK);
    }
    const CaptionLayout layout =
        LayOutCaption(kCellW, kCellH, measured, kAlignCenter, IconMarginOf(row.style), false, 0);
    in.captionRect = layout.rect;
    in.captionFlags = layout.flags;
    PaintButton(mem.get(), kWindowBack, in);
    forms::GdiObject<HRGN> region(CreateStyleRegion(row.style, kCellW, kCellH));
    // The region is made in the cell's own coordinates, but clipping works in those of the target,
    // so it is shifted to the cell's place. Pixels outside it keep the window's back colour.
    // SelectClipRgn takes a copy, so the region may be deleted afterwards.
    OffsetRgn(region.get(), x, y);
    SelectClipRgn(target, region.get());
    BitBlt(target, x, y, kCellW, kCellH, mem.get(), 0, 0, SRCCOPY);
    // Lifts the clipping; otherwise the next cell would be cut by this cell's region and not
    // appear.
    SelectClipRgn(target, nullptr);
}

void PaintSheet(HWND hwnd, HDC dc) {
    RECT all{};
    GetClientRect(hwnd, &all);
    forms::GdiObject<HBRUSH> back(CreateSolidBrush(kWindowBack));
    FillRect(dc, &all, back.get());
    SetBkMode(dc, TRANSPARENT);
    forms::SelectGuard keepFont(dc, GetStockObject(DEFAULT_GUI_FONT));
    for (int c = 0; c < 5; ++c) {
        TextOutA(dc, kLabelW + c * (kCellW + kGapX) + 30, 8, kColumns[c].label,
                 lstrlenA(kColumns[c].label));
    }
    for (int r = 0; r < 12; ++r) {
        const int y = kTop + r * (kCellH + kGapY);
        TextOutA(dc, 10, y + 8, kRows[r].label, lstrlenA(kRows[r].label));
        for (int c = 0; c < 5; ++c) {
            PaintCell(hwnd, dc, kRows[r], kColumns[c], kLabelW + c * (kCellW + kGapX), y);
        }
    }
}

LRESULT CALLBACK SheetProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            PaintSheet(hwnd, dc);
            EndPaint(hwnd, &ps);
            return 0;
        }
        // The timer ends the message loop just as closing the window does; the window itself is
        // still there when the loop stops.
        case WM_TIMER:
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// The real control: one column per style, rows normal, pressed (a toggle that is on), disabled.
std::string ControlsDescription() {
    // Positions and sizes are pixels times 15. The form is 980 by 120 pixels; the last button
    // starts at 8 + 10 * 88 = 888 and is 84 wide, so it ends at 972, and the bottom row ends at 8
    // + 2 * 38 + 30 = 114.
    std::string d = "Form ButtonControls\n    Caption = \"ZelButton: normal, toggled on, disabled\"\n"
                    "    ClientWidth = 14700\n    ClientHeight = 1800\n";
    const char* rows[] = {"", "        ButtonType = 1\n        Value = True\n",
                          "        Enabled = False\n"};
    // Runs on across the rows, so the names go from ZelButton1 to ZelButton33 without a repeat.
    int n = 0;
    for (int r = 0; r < 3; ++r) {
        for (int style = 0; style <= 10; ++style) {
            d += "    Begin ZelButton ZelButton" + std::to_string(++n) + "\n";
            d += "        Left = " + std::to_string((8 + style * 88) * 15) + "\n";
            d += "        Top = " + std::to_string((8 + r * 38) * 15) + "\n";
            d += "        Width = 1260\n        Height = 450\n";
            d += "        Style = " + std::to_string(style) + "\n";
            d += "        Caption = \"&Style " + std::to_string(style) + "\"\n";
            d += rows[r];
            d += "    End\n";
        }
    }
    return d + "End\n";
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SheetProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "ButtonSheet";
    RegisterClassA(&wc);
    // This is the client area, 750 by 462 pixels. AdjustWindowRect adds the frame and moves left
    // and top below zero, so the window's size has to be taken as differences.
    RECT r{0, 0, kLabelW + 5 * (kCellW + kGapX), kTop + 12 * (kCellH + kGapY)};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND hwnd =
        CreateWindowA("ButtonSheet", "Button styles and states", WS_OVERLAPPEDWINDOW, 0, 0,
                      r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    controls::ZelButton::Register();
    forms::Form controls("ButtonControls");
    controls.SetDescription("ButtonControls.form", ControlsDescription());
    controls.Load();
    controls.Move(0, 500 * 15);
    controls.Show();
    SetTimer(hwnd, 1, 60000, nullptr);  // closes itself after a minute
    MSG m;
    // No window is given, so messages for both the sheet and the form arrive here. GetMessageA
    // returns 0 on WM_QUIT and -1 on an error, and the test ends the loop for either.
    while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        DispatchMessageA(&m);
    }
    return 0;
}
