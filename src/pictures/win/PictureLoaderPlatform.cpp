// The platform's picture loader: the file's bytes handed to OleLoadPicture through a stream.
#include <ole2.h>
#include <olectl.h>
#include <windows.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "base/BinaryFile.h"
#include "base/ByteReader.h"
#include "base/RuntimeError.h"
#include "forms/Application.h"
#include "forms/ComPtr.h"
#include "forms/Gdi.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeaderCheck.h"
#include "pictures/win/FreeImagePicture.h"
#include "pictures/win/MemoryStream.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/PictureLoaderLimits.h"

namespace pictures {
namespace {

constexpr long kErrFileNotFound = 53;
constexpr std::uint64_t kPlatformMaxFileBytes = budget::kMaxFileBytes;
constexpr unsigned long long kPlatformMaxPixels = budget::kMaxPixels;
constexpr double kHiMetricPerInch = 2540.0;

[[noreturn]] void Raise(long number, const char* text) {
    throw base::RuntimeError(number, forms::Application::ExeName(), text);
}

// COM for the span of one load (decoders may need it); balanced when this call started it.
class ComScope {
   public:
    ComScope() : started_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComScope() {
        if (started_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

   private:
    bool started_;
};

// Bytes the loader may read: offsets inside bitmaps and icons must point inside the file before
// the loader follows them, and the picture must keep to the budget.
bool SafeToLoad(base::ByteView file) {
    return PlatformBytesSafe(file) &&
           CheckPictureBudget(file, SniffPictureFormat(file)) == BudgetRefusal::None;
}

// A placeable metafile's bytes as far as its own header counts them (the placeable header and
// the metafile's size in words); any other picture's bytes whole. The loader refuses a
// placeable metafile of odd length, such as a metafile with bytes after it.
std::size_t OwnLength(base::ByteView file) {
    constexpr std::size_t kPlaceableHeader = 22;
    constexpr std::size_t kMetaHeader = 18;
    base::ByteReader r(file);
    if (r.U32Le() != 0x9AC6CDD7u) return file.size();
    const std::uint64_t words = r.At(kPlaceableHeader + 6).U32Le();
    if (!r.Ok()) return file.size();
    const std::uint64_t own = kPlaceableHeader + words * 2;
    return own >= kPlaceableHeader + kMetaHeader && own < file.size() ? static_cast<std::size_t>(own) : file.size();
}

// A stream that owns `memory`; on failure the memory is freed and 481 raised.
IStream* StreamOwning(HGLOBAL memory) {
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        GlobalFree(memory);
        Raise(kErrInvalidPicture, "Invalid picture");
    }
    return stream;
}

// A stream on `memory` (`length` bytes, already filled) when the loader may read them; else
// the memory is freed and 481 raised.
IStream* CheckedStream(HGLOBAL memory, std::uint64_t length) {
    void* data = GlobalLock(memory);
    const base::ByteView view(static_cast<const std::uint8_t*>(data), data ? static_cast<std::size_t>(length) : 0);
    const bool safe = data && SafeToLoad(view);
    if (data) GlobalUnlock(memory);
    if (!safe) {
        GlobalFree(memory);
        Raise(kErrInvalidPicture, "Invalid picture");
    }
    return StreamOwning(memory);
}

HGLOBAL AllocateFor(std::uint64_t length) {
    if (length == 0 || length > kPlatformMaxFileBytes) Raise(kErrInvalidPicture, "Invalid picture");
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(length));
    if (!memory) Raise(kErrInvalidPicture, "Invalid picture");
    return memory;
}

IStream* StreamOfFile(const std::string& path, LONG& size) {
    base::BinaryFile file;
    if (!file.Open(path, base::BinaryFile::Mode::Read)) Raise(kErrFileNotFound, "File not found");
    const std::uint64_t length = file.Length();
    HGLOBAL memory = AllocateFor(length);
    void* data = GlobalLock(memory);
    const std::size_t read = data ? file.Read(1, std::span(static_cast<std::uint8_t*>(data),
                                                           static_cast<std::size_t>(length)))
                                  : 0;
    if (data) GlobalUnlock(memory);
    if (read != length) {
        GlobalFree(memory);
        Raise(kErrInvalidPicture, "Invalid picture");
    }
    data = GlobalLock(memory);
    const std::uint64_t own =
        data ? OwnLength(base::ByteView(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(length)))
             : length;
    if (data) GlobalUnlock(memory);
    IStream* stream = CheckedStream(memory, own);
    if (own < length) {
        ULARGE_INTEGER cut{};
        cut.QuadPart = own;
        stream->SetSize(cut);
    }
    size = static_cast<LONG>(own);
    return stream;
}

IStream* StreamOfBytes(base::ByteView bytes, LONG& size) {
    bytes = bytes.first(OwnLength(bytes));
    // Checked before they are copied, so bytes the loader may not read cost no copy.
    if (bytes.empty() || bytes.size() > kPlatformMaxFileBytes || !SafeToLoad(bytes)) {
        Raise(kErrInvalidPicture, "Invalid picture");
    }
    IStream* stream = StreamOnCopy(bytes);
    if (!stream) Raise(kErrInvalidPicture, "Invalid picture");
    size = static_cast<LONG>(bytes.size());
    return stream;
}

int HiMetricToPixels(OLE_XSIZE_HIMETRIC hm, int dpi) {
    return static_cast<int>(std::lround(hm * dpi / kHiMetricPerInch));
}

// A metafile (or anything else that only draws) rendered onto white at its own size (w x h);
// with `firstRowOnly` onto a bitmap of the first row alone, which is all the drawing keeps.
forms::GdiObject<HBITMAP> Rendered(IPicture* picture, bool firstRowOnly, int& w, int& h) {
    OLE_XSIZE_HIMETRIC hmW = 0;
    OLE_YSIZE_HIMETRIC hmH = 0;
    picture->get_Width(&hmW);
    picture->get_Height(&hmH);
    HDC screen = GetDC(nullptr);
    w = HiMetricToPixels(hmW, GetDeviceCaps(screen, LOGPIXELSX));
    h = HiMetricToPixels(hmH, GetDeviceCaps(screen, LOGPIXELSY));
    forms::GdiObject<HBITMAP> bitmap;
    if (w > 0 && h > 0 && 1ull * w * h <= kPlatformMaxPixels) {
        bitmap.Reset(CreateCompatibleBitmap(screen, w, firstRowOnly ? 1 : h));
    }
    ReleaseDC(nullptr, screen);
    forms::MemoryDc dc(CreateCompatibleDC(nullptr));
    if (!bitmap || !dc.get()) return {};
    {
        forms::SelectGuard keep(dc.get(), bitmap.get());
        const RECT all{0, 0, w, h};
        FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (FAILED(picture->Render(dc.get(), 0, 0, w, h, 0, hmH, hmW, -hmH, nullptr))) return {};
    }
    return bitmap;
}

forms::Picture RenderToBitmap(IPicture* picture) {
    int w = 0, h = 0;
    forms::GdiObject<HBITMAP> bitmap = Rendered(picture, false, w, h);
    return bitmap ? forms::Picture::FromBitmap(bitmap.Release()) : forms::Picture();
}

// The size of RenderToBitmap's picture, drawn onto a bitmap of its first row: whether the
// records play does not depend on how much of the drawing a bitmap keeps, and the bitmap of
// the whole picture costs up to 48 MiB.
SIZE RenderedSize(IPicture* picture) {
    int w = 0, h = 0;
    return Rendered(picture, true, w, h) ? SIZE{w, h} : SIZE{};
}

// Reads the loader's picture from `stream` (`size` bytes) and gives `take` its type, its handle
// and the picture itself. The picture owns the handle and goes after `take` returns.
template <class Take>
auto WithLoadedPicture(IStream* streamIn, LONG size, Take take) {
    forms::ComPtr<IStream> stream;
    *stream.Put() = streamIn;
    forms::ComPtr<IPicture> picture;
    if (FAILED(OleLoadPicture(stream.get(), size, FALSE, IID_IPicture,
                              reinterpret_cast<void**>(picture.Put()))) ||
        !picture.get()) {
        Raise(kErrInvalidPicture, "Invalid picture");
    }
    stream.Reset();  // the loader has read it: its copy of the file goes before any other copy
    short type = PICTYPE_NONE;
    OLE_HANDLE handle = 0;
    picture->get_Type(&type);
    picture->get_Handle(&handle);
    // The 32-bit handle value, sign-extended as the platform widens handles.
    const HANDLE raw = LongToHandle(static_cast<LONG>(handle));
    return take(type, raw, picture.get());
}

bool Drawable(short type) { return type != PICTYPE_NONE && type != PICTYPE_UNINITIALIZED; }

// The picture the loader reads from `stream` (`size` bytes), copied out of it.
forms::Picture PictureOfStream(IStream* stream, LONG size) {
    forms::Picture out = WithLoadedPicture(stream, size, [](short type, HANDLE raw, IPicture* picture) {
        if (type == PICTYPE_BITMAP) {
            return forms::Picture::FromBitmap(static_cast<HBITMAP>(CopyImage(raw, IMAGE_BITMAP, 0, 0, 0)));
        }
        if (type == PICTYPE_ICON) return forms::Picture::FromIcon(CopyIcon(static_cast<HICON>(raw)));
        return Drawable(type) ? RenderToBitmap(picture) : forms::Picture();
    });
    if (out.IsEmpty()) Raise(kErrInvalidPicture, "Invalid picture");
    return out;
}

// The size of the icon the loader makes of an icon or cursor file of one image: it asks for an
// icon of the width and height of the image's directory entry, and gets that size whenever
// both are given. Nothing when one is 0 (256, or the image's own size): the icon is measured.
std::optional<SIZE> OneImageIconSize(base::ByteView file) {
    constexpr std::uint16_t kIcon = 1, kCursor = 2;
    base::ByteReader r(file);
    const std::uint16_t reserved = r.U16Le();
    const std::uint16_t type = r.U16Le();
    const std::uint16_t count = r.U16Le();
    const std::uint8_t width = r.U8();
    const std::uint8_t height = r.U8();
    if (!r.Ok() || reserved != 0 || (type != kIcon && type != kCursor) || count != 1 || width == 0 || height == 0) {
        return std::nullopt;
    }
    return SIZE{width, height};
}

// Where a bitmap file states its number of rows, when it has more than one.
struct BitmapRows {
    std::uint64_t at = 0;  // offset of the height field
    int fieldBytes = 0;    // 2 in the old core header, 4 in the others
    bool topDown = false;
    LONG count = 0;
};

std::optional<BitmapRows> TallBitmapRows(base::ByteView file) {
    constexpr std::uint64_t kHeightAt = 22;  // file header, header size, width
    base::ByteReader r(file);
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    const std::uint32_t infoSize = r.At(14).U32Le();
    BitmapRows rows;
    rows.at = kHeightAt;
    if (infoSize == 12) {
        rows.fieldBytes = 2;
        rows.count = r.At(kHeightAt).U16Le();
    } else if (infoSize >= 40) {
        rows.fieldBytes = 4;
        const std::int32_t height = r.At(kHeightAt).I32Le();
        rows.topDown = height < 0;
        rows.count = height == INT32_MIN ? 0 : std::abs(height);
    }
    if (!r.Ok() || rows.count <= 1) return std::nullopt;
    return rows;
}

// The stream's bitmap made one row high, its first in the file. Whether the platform's loader
// takes a bitmap depends on its header, palette and row format (run-length data it decodes as
// far as the rows go), not on how many rows there are; the bitmap it makes of all of them only
// costs their memory.
bool ToOneRow(IStream* stream, const BitmapRows& rows) {
    const std::uint8_t one[4] = {1, 0, 0, 0};
    const std::uint8_t minusOne[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(rows.at);
    ULONG written = 0;
    const bool ok = SUCCEEDED(stream->Seek(at, STREAM_SEEK_SET, nullptr)) &&
                    SUCCEEDED(stream->Write(rows.topDown ? minusOne : one, rows.fieldBytes, &written)) &&
                    written == static_cast<ULONG>(rows.fieldBytes);
    at.QuadPart = 0;
    return ok && SUCCEEDED(stream->Seek(at, STREAM_SEEK_SET, nullptr));
}

// The size of the picture PictureOfStream gives, measured on the loader's own bitmap or icon:
// a copy has the same size. `iconSize`, when known, is the size of the icon it makes.
SIZE SizeOfStream(IStream* stream, LONG size, std::optional<SIZE> iconSize = std::nullopt) {
    return WithLoadedPicture(stream, size, [&](short type, HANDLE raw, IPicture* picture) {
        BITMAP bm{};
        if (type == PICTYPE_BITMAP) {
            return raw && GetObjectA(raw, sizeof bm, &bm) ? SIZE{bm.bmWidth, std::abs(bm.bmHeight)} : SIZE{};
        }
        if (type == PICTYPE_ICON && raw && iconSize) return *iconSize;
        if (type == PICTYPE_ICON) return raw ? forms::IconPixelSize(static_cast<HICON>(raw)) : SIZE{};
        return Drawable(type) ? RenderedSize(picture) : SIZE{};
    });
}

}  // namespace

forms::Picture LoadPicturePlatform(const std::string& path) {
    ComScope com;
    LONG size = 0;
    IStream* stream = StreamOfFile(path, size);
    return PictureOfStream(stream, size);
}

forms::Picture LoadPicturePlatformBytes(base::ByteView bytes) {
    ComScope com;
    LONG size = 0;
    IStream* stream = StreamOfBytes(bytes, size);
    return PictureOfStream(stream, size);
}

SIZE LoadedPlatformBytesSize(base::ByteView bytes) {
    ComScope com;
    LONG size = 0;
    IStream* stream = StreamOfBytes(bytes, size);
    const std::optional<BitmapRows> rows = TallBitmapRows(bytes);
    if (rows && !ToOneRow(stream, *rows)) {
        stream->Release();
        Raise(kErrInvalidPicture, "Invalid picture");
    }
    SIZE loaded = SizeOfStream(stream, size, OneImageIconSize(bytes));
    if (rows && loaded.cx > 0 && loaded.cy > 0) loaded.cy = rows->count;
    return loaded;
}

}  // namespace pictures
