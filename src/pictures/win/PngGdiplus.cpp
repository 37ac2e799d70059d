/*
 * Loads a picture through GDI+'s flat functions, bound at run time, and returns it as a bitmap
 * drawn on a background colour. Loading by path and by bytes both end in DrawnPicture and differ
 * in the callback that opens the image; it starts GDI+, settles the size, makes the bitmap and
 * draws. A width or height of -1 asks for the image's own size, which is written back to the
 * caller. LoadedGdipBytesSize asks the PNG decoder first and makes a bitmap only when that gives
 * no answer.
 */
#include "pictures/win/PngGdiplus.h"

#include <objidl.h>

#include <functional>
#include <optional>
#include <vector>

#include "base/Rounding.h"
#include "base/RuntimeError.h"
#include "forms/ComPtr.h"
#include "forms/Gdi.h"
#include "pictures/win/MemoryStream.h"
#include "pictures/win/PictureLoaderLimits.h"
#include "pictures/win/PngDecodeSize.h"
#include "pictures/win/SystemLibrary.h"

namespace pictures {
namespace {

struct GpImage;
struct GpGraphics;

// gdiplus.dll reads this as raw memory, so the order and width of the fields must stay as its
// startup function expects.
struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

constexpr int kInterpolationHighQualityBicubic = 7;
constexpr int kUnitPixel = 2;

// Entry points filled in by BindAll. Signatures and __stdcall must match the exports, as nothing
// checks them after the cast in Bind; an int result of 0 means success.
struct Gdiplus {
    using Startup = int(__stdcall*)(ULONG_PTR*, const GdiplusStartupInput*, void*);
    using Shutdown = void(__stdcall*)(ULONG_PTR);
    using LoadFromFile = int(__stdcall*)(const WCHAR*, GpImage**);
    using LoadFromStream = int(__stdcall*)(IStream*, GpImage**);
    using ImageSize = int(__stdcall*)(GpImage*, UINT*);
    using FromHdc = int(__stdcall*)(HDC, GpGraphics**);
    using SetInterpolation = int(__stdcall*)(GpGraphics*, int);
    using DrawRect = int(__stdcall*)(GpGraphics*, GpImage*, INT, INT, INT, INT);
    using DrawRectRect = int(__stdcall*)(GpGraphics*, GpImage*, INT, INT, INT, INT, INT, INT, INT,
                                         INT, int, const void*, void*, void*);
    using DeleteGraphics = int(__stdcall*)(GpGraphics*);
    using DisposeImage = int(__stdcall*)(GpImage*);

    Startup startup = nullptr;
    Shutdown shutdown = nullptr;
    LoadFromFile loadImage = nullptr;
    LoadFromStream loadStream = nullptr;
    ImageSize width = nullptr;
    ImageSize height = nullptr;
    FromHdc fromHdc = nullptr;
    SetInterpolation interpolation = nullptr;
    DrawRect drawRect = nullptr;
    DrawRectRect drawRectRect = nullptr;
    DeleteGraphics deleteGraphics = nullptr;
    DisposeImage dispose = nullptr;
};

template <class F>
bool Bind(HMODULE m, const char* name, F& out) {
    out = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
    return out != nullptr;
}

// gdiplus.dll from the system folder (loaded at the first use and kept: loading it costs far
// more than a load of a picture) and a started GDI+, for the span of one load.
class GdiplusSession {
   public:
    GdiplusSession() {
        // Runs once per process; the result, null included, serves later sessions too.
        static const HMODULE kept = LoadSystemLibrary("gdiplus.dll");
        module_ = kept;
        if (!module_ || !BindAll()) return;
        GdiplusStartupInput input;
        started_ = api_.startup(&token_, &input, nullptr) == 0;
    }
    ~GdiplusSession() {
        if (started_) api_.shutdown(token_);
    }
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

    // Null unless the library, its functions and the start all succeeded. The pointer leads into
    // this session and must not outlive it.
    const Gdiplus* Api() const { return started_ ? &api_ : nullptr; }

   private:
    bool BindAll() {
        bool ok = Bind(module_, "GdiplusStartup", api_.startup);
        ok &= Bind(module_, "GdiplusShutdown", api_.shutdown);
        ok &= Bind(module_, "GdipLoadImageFromFile", api_.loadImage);
        ok &= Bind(module_, "GdipLoadImageFromStream", api_.loadStream);
        ok &= Bind(module_, "GdipGetImageWidth", api_.width);
        ok &= Bind(module_, "GdipGetImageHeight", api_.height);
        ok &= Bind(module_, "GdipCreateFromHDC", api_.fromHdc);
        ok &= Bind(module_, "GdipSetInterpolationMode", api_.interpolation);
        ok &= Bind(module_, "GdipDrawImageRectI", api_.drawRect);
        ok &= Bind(module_, "GdipDrawImageRectRectI", api_.drawRectRect);
        ok &= Bind(module_, "GdipDeleteGraphics", api_.deleteGraphics);
        ok &= Bind(module_, "GdipDisposeImage", api_.dispose);
        return ok;
    }

    HMODULE module_ = nullptr;
    Gdiplus api_;
    ULONG_PTR token_ = 0;
    bool started_ = false;
};

// Disposes of the image when the scope ends. That calls through the session's table, so the holder
// must go before the session does.
class ImageHolder {
   public:
    ImageHolder(const Gdiplus& api, GpImage* image) : api_(api), image_(image) {}
    ~ImageHolder() {
        if (image_) api_.dispose(image_);
    }
    ImageHolder(const ImageHolder&) = delete;
    ImageHolder& operator=(const ImageHolder&) = delete;
    GpImage* get() const { return image_; }

   private:
    const Gdiplus& api_;
    GpImage* image_;
};

[[noreturn]] void RaiseLoad(const std::string& path) {
    throw base::RuntimeError(kErrGdiplusLoad, kGdiplusSource, "Error loading picture " + path);
}

std::wstring Widen(const std::string& text) {
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), n);
    // The count includes the terminator: "a.png" gives 6 and is cut to 5 here.
    wide.resize(static_cast<std::size_t>(n - 1));
    return wide;
}

void DrawGdipImage(const Gdiplus& api, GpImage* image, HDC dc, long width, long height,
                   bool keepRatio) {
    GpGraphics* graphics = nullptr;
    if (api.fromHdc(dc, &graphics) != 0 || !graphics) return;
    api.interpolation(graphics, kInterpolationHighQualityBicubic);
    if (!keepRatio) {
        api.drawRect(graphics, image, 0, 0, width, height);
    } else {
        UINT w = 0, h = 0;
        api.width(image, &w);
        api.height(image, &h);
        const RECT r = KeepRatioRect(w, h, width, height);
        api.drawRectRect(graphics, image, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0,
                         static_cast<INT>(w), static_cast<INT>(h), kUnitPixel, nullptr, nullptr,
                         nullptr);
    }
    api.deleteGraphics(graphics);
}

}  // namespace

// The largest rectangle of the image's proportions, centred in the box. A 200 x 100 image in a 100
// x 100 box has ratio 2 against 1, so the width stays 100, the height becomes 100 / 2 = 50 and the
// edges are 0, 25, 100, 75.
RECT KeepRatioRect(unsigned imageW, unsigned imageH, long width, long height) {
    // Without these sizes there is no ratio to compare, so the whole box is returned.
    if (imageW == 0 || imageH == 0 || height == 0) return RECT{0, 0, width, height};
    const double imageRatio = static_cast<double>(imageW) / imageH;
    const double boxRatio = static_cast<double>(width) / height;
    double drawnW = width;
    double drawnH = height;
    if (boxRatio < imageRatio) {
        drawnH = width / imageRatio;
    } else {
        // Here the height is the limit: a 100 x 200 image in a 100 x 100 box is drawn 50 wide,
        // from 25 to 75.
        drawnW = height * imageRatio;
    }
    const auto left = static_cast<LONG>(base::RoundToInt64((width - drawnW) / 2));
    const auto top = static_cast<LONG>(base::RoundToInt64((height - drawnH) / 2));
    return RECT{left, top, left + static_cast<LONG>(base::RoundToInt64(drawnW)),
                top + static_cast<LONG>(base::RoundToInt64(drawnH))};
}

namespace {

// The picture `load` gives, drawn as LoadPictureGdip draws it; `path` names it in the error.
// Without `draw` the bitmap is made but left blank: what is drawn on it cannot fail the load.
forms::Picture DrawnPicture(const std::function<int(const Gdiplus&, GpImage**)>& load,
                            const std::string& path, long& width, long& height, COLORREF backColor,
                            bool keepRatio, bool draw = true) {
    // Declared before the image so that it is destroyed after it: GDI+ must still be running when
    // the image is disposed of.
    GdiplusSession session;
    const Gdiplus* api = session.Api();
    if (!api) RaiseLoad(path);
    GpImage* raw = nullptr;
    if (load(*api, &raw) != 0 || !raw) RaiseLoad(path);
    ImageHolder image(*api, raw);
    // A single -1 replaces both sides: -1 x 50 gives a 200 x 100 image its full 200 x 100. The
    // sizes start at 0, so a query that writes nothing ends in the refusal below.
    if (width == -1 || height == -1) {
        UINT w = 0, h = 0;
        api->width(image.get(), &w);
        api->height(image.get(), &h);
        width = static_cast<long>(w);
        height = static_cast<long>(h);
    }
    // The signs are tested first, as the casts would turn a negative side into a huge one. The
    // product is taken in 64 bits, where 65536 x 65536 is not cut to 0.
    if (width <= 0 || height <= 0 ||
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) >
            kGdiplusMaxPixels) {
        RaiseLoad(path);
    }
    // A bitmap in the screen's format, filled with the background colour, to draw on.
    HDC screen = GetDC(nullptr);
    forms::MemoryDc dc(CreateCompatibleDC(screen));
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and a bitmap made to
    // match it would be monochrome too.
    forms::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, width, height));
    ReleaseDC(nullptr, screen);
    if (!dc.get() || !bitmap) RaiseLoad(path);
    if (draw) {
        // The guard and the brush end with this block, before the bitmap is handed over below.
        forms::SelectGuard keep(dc.get(), bitmap.get());
        forms::GdiObject<HBRUSH> brush(CreateSolidBrush(backColor));
        const RECT all{0, 0, width, height};
        FillRect(dc.get(), &all, brush.get());
        DrawGdipImage(*api, image.get(), dc.get(), width, height, keepRatio);
        // GDI may hold drawing calls back in a batch; this completes them before the bitmap is
        // used elsewhere.
        GdiFlush();
    }
    return forms::Picture::FromBitmap(bitmap.Release());
}

}  // namespace

forms::Picture LoadPictureGdip(const std::string& path, long& width, long& height,
                               COLORREF backColor, bool keepRatio) {
    const std::wstring wide = Widen(path);
    return DrawnPicture(
        [&](const Gdiplus& api, GpImage** image) {
            // The -1 only has to be nonzero: a path that could not be widened then raises the same
            // error as a failed load.
            return wide.empty() ? -1 : api.loadImage(wide.c_str(), image);
        },
        path, width, height, backColor, keepRatio);
}

namespace {

// DrawnPicture of the bytes, read from a stream on a copy of them.
forms::Picture DrawnPictureOfBytes(base::ByteView bytes, long& width, long& height,
                                   COLORREF backColor, bool keepRatio, bool draw) {
    const std::string name = "(memory)";
    if (!PngChunksFit(bytes)) RaiseLoad(name);
    // GDI+ may read from the stream for as long as the image lives, so it is held here until
    // DrawnPicture has disposed of the image.
    forms::ComPtr<IStream> stream;
    *stream.Put() = StreamOnCopy(bytes);
    if (!stream.get()) RaiseLoad(name);
    return DrawnPicture(
        [&](const Gdiplus& api, GpImage** image) { return api.loadStream(stream.get(), image); },
        name, width, height, backColor, keepRatio, draw);
}

}  // namespace

forms::Picture LoadPictureGdipBytes(base::ByteView bytes, long& width, long& height,
                                    COLORREF backColor, bool keepRatio) {
    return DrawnPictureOfBytes(bytes, width, height, backColor, keepRatio, true);
}

SIZE LoadedGdipBytesSize(base::ByteView bytes) {
    if (!PngChunksFit(bytes)) RaiseLoad("(memory)");
    // The decoder GDI+ uses, without GDI+'s set-up and lookups around it at every call. What
    // GDI+ adds after it, a bitmap of that size, fails only when memory does.
    if (const std::optional<SIZE> decoded = DecodedPngSize(bytes)) {
        const SIZE size = *decoded;
        // 0 x 0 is how the decoder reports a failed decode. The limits match DrawnPicture's, so a
        // size refused in loading is refused in measuring.
        if (size.cx <= 0 || size.cy <= 0 || 1ull * size.cx * size.cy > kGdiplusMaxPixels) RaiseLoad("(memory)");
        return size;
    }
    long width = -1;
    long height = -1;
    // With nothing drawn, the colour and the ratio flag have no effect.
    const forms::Picture blank = DrawnPictureOfBytes(bytes, width, height, kPngBackColor, false, false);
    return SIZE{blank.WidthPixels(), blank.HeightPixels()};
}

void LoadPngIntoPictureBox(const std::string& path, forms::PictureBox& box, bool fitToBox) {
    long width = -1;
    long height = -1;
    // The box's scale size in pixels becomes the picture's size, and the image is stretched to it
    // without keeping its ratio. A box with no area ends in the load error.
    if (fitToBox) {
        const forms::Surface& s = box.Surface();
        width = s.ToPixelsX(s.ScaleWidth());
        height = s.ToPixelsY(s.ScaleHeight());
    }
    box.SetPicture(LoadPictureGdip(path, width, height, kPngBackColor, false));
}

void LoadPngBytesIntoPictureBox(base::ByteView bytes, forms::PictureBox& box) {
    long width = -1;
    long height = -1;
    // A failed load raises before SetPicture is reached, so the box is not touched.
    box.SetPicture(LoadPictureGdipBytes(bytes, width, height, kPngBackColor, false));
}

}  // namespace pictures
