/*
 * Wraps a bitmap or icon handle in a shared record and loads, measures and draws it. Loading from
 * a file or a resource ends in FromBitmap or FromIcon, which take over the handle and store its
 * pixel size once. Accessors and Render then read that record, and a picture without one is the
 * empty picture, reporting zero sizes and drawing nothing. The HiMetric sizes are worked out from
 * the pixels at each request.
 */
#include "forms/Picture.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/RuntimeError.h"
#include "forms/Gdi.h"

namespace forms {

// Held through a shared_ptr, so the destructor runs once, when the last copy of the picture goes.
// The factories fill in one handle, and the other stays null.
struct Picture::Data {
    PictureType type = PictureType::None;
    HBITMAP bitmap = nullptr;
    HICON icon = nullptr;
    SIZE size{};
    ~Data() {
        if (bitmap) {
            DeleteObject(bitmap);
        }
        if (icon) {
            DestroyIcon(icon);
        }
    }
};

namespace {

// Falls back to 96 when there is no screen context or the reported value is not positive, so
// callers can divide by the result.
int ScreenDpi(int index) {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, index) : 96;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

// The first bytes of a file, enough to tell a bitmap from an icon or cursor.
bool ReadFileHead(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return false;
    }
    unsigned char buffer[6];
    // A file shorter than six bytes yields just what it has, so callers must check the size before
    // they index.
    const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
    std::fclose(f);
    out.assign(buffer, buffer + n);
    return true;
}

}  // namespace

// GetIconInfo creates new bitmaps that the caller owns, so both are deleted here on the way out;
// the icon itself is untouched.
SIZE IconPixelSize(HICON icon) {
    ICONINFO info{};
    SIZE size{};
    if (!GetIconInfo(icon, &info)) {
        return size;
    }
    BITMAP bm{};
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
        size = {bm.bmWidth, bm.bmHeight};
    } else if (info.hbmMask && GetObjectA(info.hbmMask, sizeof bm, &bm)) {
        // A 32 x 64 mask therefore means a 32 x 32 icon.
        size = {bm.bmWidth, bm.bmHeight / 2};  // monochrome: AND and XOR masks stacked
    }
    if (info.hbmColor) {
        DeleteObject(info.hbmColor);
    }
    if (info.hbmMask) {
        DeleteObject(info.hbmMask);
    }
    return size;
}

// An inch is 2540 HiMetric units: at 96 dots per inch, 96 pixels give 2540 and 16 pixels give 423.
int PixelsToHiMetricX(int pixels) {
    return static_cast<int>(std::lround(pixels * 2540.0 / ScreenDpi(LOGPIXELSX)));
}
int PixelsToHiMetricY(int pixels) {
    return static_cast<int>(std::lround(pixels * 2540.0 / ScreenDpi(LOGPIXELSY)));
}

Picture Picture::FromBitmap(HBITMAP bitmap) {
    Picture p;
    if (!bitmap) {
        return p;
    }
    p.data_ = std::make_shared<Data>();
    p.data_->type = PictureType::Bitmap;
    p.data_->bitmap = bitmap;
    BITMAP bm{};
    if (GetObjectA(bitmap, sizeof bm, &bm)) {
        // A height can be negative for top-down rows, while the stored size must be positive.
        p.data_->size = {bm.bmWidth, std::abs(bm.bmHeight)};
    }
    return p;
}

Picture Picture::FromIcon(HICON icon) {
    Picture p;
    if (!icon) {
        return p;
    }
    p.data_ = std::make_shared<Data>();
    p.data_->type = PictureType::Icon;
    p.data_->icon = icon;
    p.data_->size = IconPixelSize(icon);
    return p;
}

Picture Picture::Load(const std::string& path) {
    if (path.empty()) {
        return {};
    }
    std::vector<unsigned char> head;
    if (!ReadFileHead(path, head)) {
        throw base::RuntimeError(53, "LoadPicture", "File not found");
    }
    // The content decides the loader, and the size test comes first so that a short head is not
    // read past its end. A recognised file that the platform still cannot load falls through to
    // error 481, as does an unrecognised or empty one.
    if (head.size() >= 2 && head[0] == 'B' && head[1] == 'M') {
        auto* bmp = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                    LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (bmp) {
            return FromBitmap(bmp);
        }
    } else if (head.size() >= 6 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) &&
               head[3] == 0) {
        const UINT kind = head[2] == 1 ? IMAGE_ICON : IMAGE_CURSOR;
        auto* icon = static_cast<HICON>(
            LoadImageA(nullptr, path.c_str(), kind, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
        if (icon) {
            return FromIcon(icon);
        }
    }
    throw base::RuntimeError(481, "LoadPicture", "Invalid picture");
}

// The icon is tried first, so a name shared by an icon and a bitmap gives the icon. The size
// matters to the icon alone; a bitmap comes in its own size. If neither exists, the null handle
// turns into the empty picture.
Picture Picture::FromResource(const std::string& name, int iconSize) {
    HINSTANCE module = GetModuleHandleA(nullptr);
    const UINT sizing = iconSize > 0 ? 0 : LR_DEFAULTSIZE;
    if (auto* icon = static_cast<HICON>(
            LoadImageA(module, name.c_str(), IMAGE_ICON, iconSize, iconSize, sizing))) {
        return FromIcon(icon);
    }
    auto* bmp = static_cast<HBITMAP>(
        LoadImageA(module, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    return FromBitmap(bmp);
}

bool ParsePictureReference(std::string_view text, Picture& out) {
    constexpr std::string_view kOpen = "Picture(\"";
    // The shortest text accepted is Picture("") with 11 characters: 9 for the opening, then the
    // closing quote and bracket.
    if (text.size() < kOpen.size() + 2 || text.substr(0, kOpen.size()) != kOpen ||
        text.back() != ')') {
        return false;
    }
    // For Picture("NAME", 16) this leaves NAME", 16 and the quote at index 4 splits it into NAME
    // and the rest, a comma followed by the size.
    const std::string_view inner = text.substr(kOpen.size(), text.size() - kOpen.size() - 1);
    const std::size_t close = inner.find('"');
    if (close == std::string_view::npos) {
        return false;
    }
    std::string_view rest = inner.substr(close + 1);
    int size = 0;
    if (!rest.empty()) {
        // ", 16": an icon of that size.
        if (rest.front() != ',') {
            return false;
        }
        rest.remove_prefix(1);
        while (!rest.empty() && rest.front() == ' ') {
            rest.remove_prefix(1);
        }
        // At most three digits, so the size stays at or below 999 and the sum below cannot
        // overflow.
        if (rest.empty() || rest.size() > 3) {
            return false;
        }
        for (const char c : rest) {
            if (c < '0' || c > '9') {
                return false;
            }
            size = size * 10 + (c - '0');
        }
    }
    // Success means the text had the right form. A resource that does not exist still returns
    // true, with the empty picture in out; on false, out is left as it was.
    out = Picture::FromResource(std::string(inner.substr(0, close)), size);
    return true;
}

PictureType Picture::Type() const { return data_ ? data_->type : PictureType::None; }
HBITMAP Picture::Bitmap() const { return data_ ? data_->bitmap : nullptr; }
HICON Picture::Icon() const { return data_ ? data_->icon : nullptr; }
int Picture::WidthPixels() const { return data_ ? data_->size.cx : 0; }
int Picture::HeightPixels() const { return data_ ? data_->size.cy : 0; }
int Picture::Width() const { return PixelsToHiMetricX(WidthPixels()); }
int Picture::Height() const { return PixelsToHiMetricY(HeightPixels()); }

void Picture::Render(HDC dc, const RECT& dest, const RECT& src, DWORD rop) const {
    if (!data_) {
        return;
    }
    const int dw = dest.right - dest.left;
    const int dh = dest.bottom - dest.top;
    if (data_->type == PictureType::Icon) {
        DrawIconEx(dc, dest.left, dest.top, data_->icon, dw, dh, 0, nullptr, DI_NORMAL);
        return;
    }
    // A source without width or height counts as empty, which is how the default argument selects
    // the whole picture.
    const bool whole = src.right == src.left || src.bottom == src.top;
    const RECT s = whole ? RECT{0, 0, data_->size.cx, data_->size.cy} : src;
    MemoryDc mem(CreateCompatibleDC(dc));
    // A bitmap can be drawn from only while it is selected into a memory context. The guard is
    // declared after that context, so it is destroyed first.
    SelectGuard keep(mem.get(), data_->bitmap);
    // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining them. The
    // caller's mode is put back afterwards because dc is borrowed.
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, dest.left, dest.top, dw, dh, mem.get(), s.left, s.top, s.right - s.left,
               s.bottom - s.top, rop);
    SetStretchBltMode(dc, oldMode);
}

}  // namespace forms
