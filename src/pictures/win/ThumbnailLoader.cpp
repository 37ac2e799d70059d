#include "pictures/win/ThumbnailLoader.h"

#include <objbase.h>

#include <climits>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <utility>

#include "base/BinaryFile.h"
#include "base/ByteReader.h"
#include "forms/Gdi.h"
#include "pictures/BitmapRle.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeaderCheck.h"
#include "pictures/win/FreeImagePicture.h"
#include "pictures/win/GifFirstFrame.h"
#include "pictures/win/IconAlphaDraw.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/PictureLoaderLimits.h"
#include "pictures/win/PngOnWhite.h"
#include "pictures/win/SystemLibrary.h"

namespace pictures {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kMaxColours = 256;

// Reads a whole file of at most the budget's length into `out`; false otherwise.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& out) {
    base::BinaryFile file;
    if (!file.Open(path, base::BinaryFile::Mode::Read)) return false;
    const std::uint64_t length = file.Length();
    if (length == 0 || length > budget::kMaxFileBytes) return false;
    out.resize(static_cast<std::size_t>(length));
    return file.Read(1, std::span(out.data(), out.size())) == out.size();
}

// A GIF within the budget whose first image takes the plain path; the empty picture otherwise.
forms::Picture QuickGif(const std::string& path, std::vector<std::uint8_t>& buffer) {
    if (!ReadWhole(path, buffer)) return {};
    const base::ByteView bytes(buffer);
    if (CheckPictureBudget(bytes, PictureFormat::Gif) != BudgetRefusal::None) return {};
    // A file the library might refuse (cut short after its first image, say) is left to it.
    if (!GifLibraryReadsForSure(bytes)) return {};
    return GifFirstFramePicture(bytes);
}

// The one image of an icon or cursor file, after the checks made before the platform's picture
// loader; nothing for any other file.
std::optional<IconEntry> OneIconImage(base::ByteView bytes) {
    base::ByteReader r(bytes);
    const std::uint32_t head = r.U32Le();  // reserved 0, type 1 (an icon) or 2 (a cursor)
    const std::uint16_t count = r.U16Le();
    IconEntry entry;
    entry.width = r.U8();
    entry.height = r.U8();
    entry.size = r.At(14).U32Le();
    const std::uint32_t at = r.U32Le();
    if (!r.Ok() || (head != 0x00010000 && head != 0x00020000) || count != 1 ||
        bytes.size() > budget::kMaxFileBytes || at > bytes.size() ||
        entry.size > bytes.size() - at || !PlatformBytesSafe(bytes) ||
        CheckPictureBudget(bytes, SniffPictureFormat(bytes)) != BudgetRefusal::None) {
        return std::nullopt;
    }
    entry.at = at;
    return entry;
}

// The icon the platform's picture loader makes of that image: at its directory entry's size.
HICON MakeIcon(base::ByteView bytes, const IconEntry& entry) {
    constexpr DWORD kIconVersion = 0x00030000;
    return CreateIconFromResourceEx(const_cast<BYTE*>(bytes.data()) + entry.at, entry.size, TRUE,
                                    kIconVersion, entry.width, entry.height, 0);
}

// The pixels' offset of an uncompressed bitmap file of 4, 8, 24 or 32 bits a pixel, or a
// run-length coded one of 8 bits stored bottom-up, with the common header, whose recorded
// length is at most the file's (a written find carries a line end after it) and whose colour
// table and rows (or coded rows) all lie inside that length; 0 for any other file. `colours`
// gets the colour table's entries, `coded` the coded rows' length (0 for rows as they stand).
// A 1-bit bitmap is left out: the loader makes a two-colour bitmap of it, drawn in the
// target's colours.
std::size_t PlainBitmapBits(base::ByteView file, std::uint32_t& colours, std::uint32_t& coded) {
    base::ByteReader r(file);
    const bool magic = file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
    const std::uint32_t fileSize = r.At(2).U32Le();
    const std::uint32_t offBits = r.At(10).U32Le();
    const std::uint32_t infoSize = r.U32Le();
    const std::int32_t width = r.I32Le();
    const std::int32_t height = r.I32Le();
    const std::uint16_t planes = r.U16Le();
    const std::uint16_t bits = r.U16Le();
    const std::uint32_t compression = r.U32Le();
    const std::uint32_t sizeImage = r.U32Le();
    r.Skip(8);
    const std::uint32_t used = r.U32Le();
    const bool depth = bits == 4 || bits == 8 || bits == 24 || bits == 32;
    const bool rle = compression == BI_RLE8 && bits == 8 && height > 0;
    if (!r.Ok() || !magic || fileSize > file.size() || infoSize != kInfoHeaderSize ||
        planes != 1 || !depth || (compression != BI_RGB && !rle) || width <= 0 || height == 0 ||
        height == INT32_MIN || offBits < kFileHeaderSize + kInfoHeaderSize ||
        offBits > fileSize) {
        return 0;
    }
    const std::uint32_t table = bits <= 8 ? (used ? used : 1u << bits) : 0;
    if (table > kMaxColours ||
        kFileHeaderSize + kInfoHeaderSize + std::uint64_t{table} * sizeof(RGBQUAD) > offBits) {
        return 0;
    }
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bits + 31) / 32 * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
    colours = table;
    coded = rle ? sizeImage : 0;
    if (rle) return sizeImage > 0 && sizeImage <= fileSize - offBits ? offBits : 0;
    return stride * rows <= fileSize - offBits ? offBits : 0;
}

}  // namespace

// Each load would otherwise start COM and load the PNG decoder's libraries, and drop them again.
ThumbnailLoader::ThumbnailLoader() : comStarted_(SUCCEEDED(CoInitialize(nullptr))) {
    pngModules_[0] = LoadSystemLibrary("gdiplus.dll");
    pngModules_[1] = LoadSystemLibrary("windowscodecs.dll");
}

ThumbnailLoader::~ThumbnailLoader() {
    Release();
    for (HMODULE module : pngModules_) {
        if (module) FreeLibrary(module);
    }
    if (comStarted_) CoUninitialize();
}

// A bitmap file the platform's loader would take, held when it is a plain one: the same checks
// on its bytes as before that loader, then the rows stay where they were read.
bool ThumbnailLoader::HoldBitmap(const std::string& path) {
    if (!ReadWhole(path, file_)) {
        file_.clear();
        return false;
    }
    const base::ByteView view(file_);
    if (!PlatformBytesSafe(view) ||
        CheckPictureBudget(view, SniffPictureFormat(view)) != BudgetRefusal::None) {
        return false;
    }
    std::uint32_t colours = 0, coded = 0;
    heldBits_ = PlainBitmapBits(view, colours, coded);
    if (heldBits_ == 0) return false;
    std::memcpy(&held_.header, file_.data() + kFileHeaderSize, sizeof(held_.header));
    if (coded > 0) {
        // Coded rows are held decoded when the coding gives every pixel; the loader takes any
        // other.
        std::optional<std::vector<std::uint8_t>> rows =
            DecodeWholeRle8(view.subspan(heldBits_, coded), static_cast<std::uint32_t>(held_.header.biWidth),
                            static_cast<std::uint32_t>(held_.header.biHeight));
        if (!rows) {
            heldBits_ = 0;
            return false;
        }
        decoded_ = std::move(*rows);
        heldDecoded_ = true;
        held_.header.biCompression = BI_RGB;
        held_.header.biSizeImage = 0;
    }
    std::memcpy(held_.colours, file_.data() + kFileHeaderSize + kInfoHeaderSize, colours * sizeof(RGBQUAD));
    // Past 8 bits a pixel the colour table is never drawn, but its recorded length would be
    // taken as that of the table held here, which has room for 256 entries.
    if (held_.header.biBitCount > 8) held_.header.biClrUsed = 0;
    return true;
}

// An icon or cursor file of one image (in file_) whose icon the platform would draw blended,
// held as that icon keeps its pixels: the icon itself is made only where the blend cannot be
// drawn. Otherwise `made` gets the icon as the platform's picture loader makes it (one icon, not
// a copy of the loader's), the empty picture for any other file and where it cannot be made.
bool ThumbnailLoader::HoldIcon(forms::Picture& made) {
    const base::ByteView bytes(file_);
    const std::optional<IconEntry> entry = OneIconImage(bytes);
    if (!entry) return false;
    if (PremultipliedIconImage(bytes.subspan(entry->at, entry->size), entry->width, entry->height,
                               icon_)) {
        iconEntry_ = *entry;
        heldIcon_ = true;
        return true;
    }
    if (HICON icon = MakeIcon(bytes, *entry)) made = forms::Picture::FromIcon(icon);
    return false;
}

// A PNG within the budget on the plain path, held as drawn on white.
bool ThumbnailLoader::HoldPng(const std::string& path) {
    const FreeImageApi* fi = LoadFreeImage();
    if (!fi || !ReadWhole(path, file_)) return false;
    const base::ByteView bytes(file_);
    if (CheckPictureBudget(bytes, SniffPictureFormat(bytes)) != BudgetRefusal::None) return false;
    heldImage_ = PlainPngOnWhiteImage(*fi, bytes);
    return heldImage_ != nullptr;
}

// A JPEG, Targa or PCX file within the budget, held as the image library reads it: the
// picture the general loader makes is a bitmap of that image. Any failure is left to that loader.
bool ThumbnailLoader::HoldLibraryImage(const std::string& path) {
    const PictureFormat named = LibraryFormatForName(path);
    if (named != PictureFormat::Jpeg && named != PictureFormat::Tga && named != PictureFormat::Pcx) {
        return false;
    }
    const FreeImageApi* fi = LoadFreeImage();
    if (!fi || !ReadWhole(path, file_)) return false;
    const base::ByteView bytes(file_);
    if (CheckPictureBudget(bytes, named) != BudgetRefusal::None) return false;
    try {
        heldImage_ = LibraryImageOfBytes(*fi, bytes, path);
    } catch (const std::exception&) {
        return false;
    }
    const unsigned bits = fi->GetBPP(heldImage_);
    if (bits != 8 && bits != 24 && bits != 32) Release();
    return heldImage_ != nullptr;
}

void ThumbnailLoader::Release() {
    heldBits_ = 0;
    heldIcon_ = false;
    heldDecoded_ = false;
    if (heldImage_) {
        if (const FreeImageApi* fi = LoadFreeImage()) fi->UnloadImage(heldImage_);
        heldImage_ = nullptr;
    }
}

ThumbnailPicture ThumbnailLoader::Held(forms::PictureBox& box) const {
    box.Surface().Cls();
    box.SetPicture(forms::Picture());
    if (heldIcon_) return {true, static_cast<int>(icon_.width), static_cast<int>(icon_.height)};
    const BITMAPINFOHEADER& h = heldImage_ ? *LoadFreeImage()->GetInfoHeader(heldImage_) : held_.header;
    return {true, h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight};
}

ThumbnailPicture ThumbnailLoader::Load(const std::string& path, forms::PictureBox& box) {
    Release();
    const PictureLoaderKind kind = PictureLoaderFor(path);
    if ((kind == PictureLoaderKind::Platform && HoldBitmap(path)) ||
        (kind == PictureLoaderKind::Png && HoldPng(path)) ||
        (kind == PictureLoaderKind::Library && HoldLibraryImage(path))) {
        return Held(box);
    }
    forms::Picture first;
    if (kind == PictureLoaderKind::Platform && !file_.empty() &&
        SniffPictureFormat(base::ByteView(file_)) == PictureFormat::Ico) {
        if (HoldIcon(first)) return Held(box);  // the bytes HoldBitmap read
    } else if (kind == PictureLoaderKind::Library && LibraryFormatForName(path) == PictureFormat::Gif) {
        first = QuickGif(path, file_);
    }
    if (!first.IsEmpty()) {
        box.Surface().Cls();
        box.SetPicture(first);
    } else if (kind == PictureLoaderKind::IconByCount && ReadWhole(path, file_)) {
        // One read of the file serves the budget check, the image count and the decoder.
        forms::Picture icon;
        if (HoldIcon(icon)) return Held(box);
        if (!icon.IsEmpty()) {
            box.Surface().Cls();
            box.SetPicture(icon);
        } else {
            LoadPictureBytes(base::ByteView(file_), path, box);
        }
    } else if (kind == PictureLoaderKind::AniFirstFrame && ReadWhole(path, file_)) {
        LoadAniFileBytes(base::ByteView(file_), path, box);  // read once, into the reused buffer
    } else {
        LoadPictureFile(path, box);  // every other file, and every GIF or PNG off the plain path
    }
    return {false, box.Picture().WidthPixels(), box.Picture().HeightPixels()};
}

void ThumbnailLoader::DrawHeld(HDC dc, const RECT& to) const {
    if (heldIcon_) {
        if (DrawAlphaIconImage(dc, to, icon_)) return;
        forms::IconHandle icon(MakeIcon(base::ByteView(file_), iconEntry_));
        if (icon.get()) {
            DrawIconEx(dc, to.left, to.top, icon.get(), to.right - to.left, to.bottom - to.top, 0,
                       nullptr, DI_NORMAL);
        }
        return;
    }
    const FreeImageApi* fi = heldImage_ ? LoadFreeImage() : nullptr;
    if (heldBits_ == 0 && !fi) return;
    const BITMAPINFO* info = fi ? fi->GetInfo(heldImage_) : reinterpret_cast<const BITMAPINFO*>(&held_);
    const void* bits = fi             ? static_cast<const void*>(fi->GetBits(heldImage_))
                       : heldDecoded_ ? decoded_.data()
                                      : file_.data() + heldBits_;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, h.biWidth,
                  height, bits, info, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc, oldMode);
}

}  // namespace pictures
