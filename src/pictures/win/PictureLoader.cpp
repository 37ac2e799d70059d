#include "pictures/win/PictureLoader.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <exception>
#include <new>
#include <optional>
#include <vector>

#include "base/BinaryFile.h"
#include "base/ByteReader.h"
#include "base/RuntimeError.h"
#include "forms/Application.h"
#include "forms/Color.h"
#include "forms/Gdi.h"
#include "pictures/AniPlatformCheck.h"
#include "pictures/AniReader.h"
#include "pictures/IconAlphaImage.h"
#include "pictures/PictureBudget.h"
#include "pictures/PictureHeaderCheck.h"
#include "pictures/win/FreeImagePicture.h"
#include "pictures/win/IconAlphaDraw.h"
#include "pictures/win/PngGdiplus.h"

namespace pictures {
namespace {

constexpr int kAniFrameSide = 32;
constexpr std::uint64_t kIconCountPosition = 5;  // 1-based: the low byte of the image count

std::string LastThreeUpper(std::string_view path) {
    std::string tail(path.substr(path.size() > 3 ? path.size() - 3 : 0));
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return tail;
}

// The image count's low byte of an icon file; nothing when the file does not open.
std::optional<std::uint8_t> IconImageCount(const std::string& path) {
    base::BinaryFile file;
    if (!file.Open(path, base::BinaryFile::Mode::Read)) return std::nullopt;
    return file.ReadU8(kIconCountPosition);
}

forms::Picture LoadByKind(PictureLoaderKind kind, const std::string& path) {
    switch (kind) {
        case PictureLoaderKind::Library:
            return LoadPictureFI(path);
        case PictureLoaderKind::Platform:
            return LoadPicturePlatform(path);
        case PictureLoaderKind::IconByCount: {
            const auto count = IconImageCount(path);
            if (!count) return {};
            return *count == 1 ? LoadPicturePlatform(path) : LoadPictureFI(path);
        }
        default:
            return {};
    }
}

// Only a cursor that the platform's cursor loader reads without leaving its bytes, and whose
// frames as that loader reads them are within the budget, goes to that loader.
bool AniBytesLookWhole(base::ByteView bytes) {
    return bytes.size() <= kAniMaxFileBytes && AniReadableByPlatform(bytes) &&
           CheckPictureBudget(bytes, PictureFormat::Ani) == BudgetRefusal::None;
}

// The file's bytes when they do; nothing otherwise.
std::optional<std::vector<std::uint8_t>> AniLooksWhole(const std::string& path) {
    base::BinaryFile file;
    if (!file.Open(path, base::BinaryFile::Mode::Read) || file.Length() > kAniMaxFileBytes) {
        return std::nullopt;
    }
    auto bytes = file.ReadBytes(1, static_cast<std::size_t>(file.Length()));
    if (bytes.size() != file.Length() || !AniBytesLookWhole(bytes)) return std::nullopt;
    return bytes;
}

// The image the platform's cursor loader shows first, as it draws: when that is the first
// frame's only image (no sequence sends the first step elsewhere), its bytes and the size the
// loader makes it.
std::optional<base::ByteView> FirstShownImage(base::ByteView bytes, AniShownImage& shown) {
    const std::optional<AniShownImage> found = AniFirstShownImage(bytes);
    if (!found) return std::nullopt;
    shown = *found;
    return bytes.subspan(static_cast<std::size_t>(shown.at));
}

// The icon that loader shows first: that one image made as the loader makes it (one icon
// instead of one per frame and step) when there is one; otherwise the loader reads the whole
// cursor.
HICON FirstShownIcon(const std::string& path, base::ByteView bytes) {
    AniShownImage shown;
    const std::optional<base::ByteView> image = FirstShownImage(bytes, shown);
    if (!image) {
        return static_cast<HICON>(
            LoadImageA(nullptr, path.c_str(), IMAGE_ICON, kAniFrameSide, kAniFrameSide, LR_LOADFROMFILE));
    }
    // The loader takes the image as a bitmap or PNG only, never as a cursor of its own.
    if (image->size() >= 4 && (*image)[0] == 'R' && (*image)[1] == 'I' && (*image)[2] == 'F' &&
        (*image)[3] == 'F') {
        return nullptr;
    }
    constexpr DWORD kIconVersion = 0x00030000;
    return CreateIconFromResourceEx(
        const_cast<BYTE*>(image->data()), static_cast<DWORD>(image->size()), TRUE, kIconVersion,
        static_cast<int>(shown.width), static_cast<int>(shown.height), 0);
}

// That image's pixels when the loader's icon of it would be drawn blended.
bool FirstShownBlended(base::ByteView bytes, AlphaIconImage& out) {
    AniShownImage shown;
    const std::optional<base::ByteView> image = FirstShownImage(bytes, shown);
    return image && PremultipliedIconImage(*image, shown.width, shown.height, out);
}

// The format the decoder behind `kind` reads the file as: the image library goes by the
// name, the platform's loaders and GDI+ by the content.
PictureFormat DecodedFormat(PictureLoaderKind kind, const std::string& path, base::ByteView bytes) {
    const bool library = kind == PictureLoaderKind::Library ||
                         (kind == PictureLoaderKind::IconByCount && (bytes.size() < 5 || bytes[4] != 1));
    if (library) {
        const PictureFormat named = LibraryFormatForName(path);
        if (named != PictureFormat::Unknown) return named;
    }
    if (kind == PictureLoaderKind::AniFirstFrame) return PictureFormat::Ani;
    return SniffPictureFormat(bytes);
}

BudgetRefusal BudgetRefusalOf(PictureLoaderKind kind, const std::string& name, base::ByteView bytes) {
    if (bytes.size() > budget::kMaxFileBytes) return BudgetRefusal::FileTooLarge;
    return CheckPictureBudget(bytes, DecodedFormat(kind, name, bytes));
}

// A file whose own bytes say it would cost more than the budget goes to no decoder.
bool BytesWithinBudget(PictureLoaderKind kind, const std::string& name, base::ByteView bytes) {
    return BudgetRefusalOf(kind, name, bytes) == BudgetRefusal::None;
}

// A file's bytes mapped read-only, so that a check brings in only the pages it reads instead
// of a copy of the whole file. While mapped the file is open to readers only: nobody can
// shorten it under the view. Empty when the file cannot be opened so or mapped.
class MappedFile {
   public:
    explicit MappedFile(const std::string& path) {
        file_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        LARGE_INTEGER size{};
        if (file_ == INVALID_HANDLE_VALUE || !GetFileSizeEx(file_, &size) || size.QuadPart <= 0 ||
            static_cast<std::uint64_t>(size.QuadPart) > budget::kMaxFileBytes) {
            return;
        }
        mapping_ = CreateFileMappingA(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
        const void* view = mapping_ ? MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0) : nullptr;
        if (view) {
            bytes_ = base::ByteView(static_cast<const std::uint8_t*>(view),
                                    static_cast<std::size_t>(size.QuadPart));
        }
    }
    ~MappedFile() {
        if (!bytes_.empty()) UnmapViewOfFile(bytes_.data());
        if (mapping_) CloseHandle(mapping_);
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    base::ByteView Bytes() const { return bytes_; }

   private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    base::ByteView bytes_;
};

// None as well for a file that cannot be read: the loader reports it.
BudgetRefusal FileRefusal(PictureLoaderKind kind, const std::string& path) {
    {
        const MappedFile mapped(path);
        if (!mapped.Bytes().empty()) return BudgetRefusalOf(kind, path, mapped.Bytes());
    }
    base::BinaryFile file;
    if (!file.Open(path, base::BinaryFile::Mode::Read)) return BudgetRefusal::None;
    if (file.Length() > budget::kMaxFileBytes) return BudgetRefusal::FileTooLarge;
    const auto bytes = file.ReadBytes(1, static_cast<std::size_t>(file.Length()));
    return BudgetRefusalOf(kind, path, bytes);
}

bool WithinBudget(PictureLoaderKind kind, const std::string& path) {
    return FileRefusal(kind, path) == BudgetRefusal::None;
}

// A bitmap whose header gives its 32-bit pixels an alpha channel (a mask for each of blue,
// green, red and alpha, a byte each in that order), drawn over white as transparent PNGs are
// shown: the platform's loader drops the alpha, and the image library reads no header but the
// 40-byte one. The empty picture for any other bytes, and where the rows do not fit the file or
// the picture is past the pixel budget.
forms::Picture AlphaBitmapOnWhite(base::ByteView file) {
    constexpr std::size_t kFileHeader = 14, kMasksEnd = 14 + 56;
    constexpr std::uint32_t kBitFields = 3, kAlphaBitFields = 6;
    base::ByteReader r(file);
    const bool magic = file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
    const std::uint32_t offBits = r.At(10).U32Le();
    const std::uint32_t infoSize = r.U32Le();
    const std::int32_t width = r.I32Le();
    const std::int32_t height = r.I32Le();
    const std::uint16_t planes = r.U16Le();
    const std::uint16_t bits = r.U16Le();
    const std::uint32_t compression = r.U32Le();
    const std::uint32_t red = r.At(kFileHeader + 40).U32Le(), green = r.U32Le(), blue = r.U32Le(), alpha = r.U32Le();
    const bool masks = (compression == kBitFields && infoSize >= 56) || compression == kAlphaBitFields;
    if (!r.Ok() || !magic || !masks || planes != 1 || bits != 32 || red != 0x00FF0000 || green != 0x0000FF00 ||
        blue != 0x000000FF || alpha != 0xFF000000 || width <= 0 || height == 0 || height == INT32_MIN ||
        offBits < kMasksEnd || offBits > file.size()) {
        return {};
    }
    const std::uint64_t rows = height < 0 ? -static_cast<std::int64_t>(height) : height;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * rows;
    if (pixels > budget::kMaxPixels || pixels * 4 > file.size() - offBits) return {};
    std::vector<std::uint8_t> out(file.begin() + offBits, file.begin() + offBits + pixels * 4);
    BlendOnWhite(out.data(), static_cast<std::size_t>(pixels));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = screen ? CreateDIBitmap(screen, &info.bmiHeader, CBM_INIT, out.data(), &info, DIB_RGB_COLORS)
                            : nullptr;
    if (screen) ReleaseDC(nullptr, screen);
    return forms::Picture::FromBitmap(bitmap);
}

// Loads into the box; false (or an exception) on failure.
bool TryLoad(const std::string& path, forms::PictureBox& box) {
    const PictureLoaderKind kind = PictureLoaderFor(path);
    if (kind == PictureLoaderKind::Platform && LastThreeUpper(path) == "BMP") {
        const MappedFile mapped(path);
        const forms::Picture withAlpha = AlphaBitmapOnWhite(mapped.Bytes());
        if (!withAlpha.IsEmpty()) {
            box.SetPicture(withAlpha);
            return true;
        }
    }
    // The platform's loader makes the same check on the bytes it reads, before it decodes them.
    if (kind != PictureLoaderKind::Platform && !WithinBudget(kind, path)) return false;
    if (kind == PictureLoaderKind::Png) {
        LoadPngIntoPictureBox(path, box, false);
        return !box.Picture().IsEmpty();
    }
    if (kind == PictureLoaderKind::AniFirstFrame) return DrawAniFirstFrame(path, box);
    const forms::Picture picture = LoadByKind(kind, path);
    if (picture.IsEmpty()) return false;
    box.SetPicture(picture);
    return true;
}

// Whether the platform's loader reads these bytes: an icon's image count is read as from a
// file, a byte past the end counting as 0.
bool PlatformReadsBytes(PictureLoaderKind kind, base::ByteView bytes) {
    if (kind == PictureLoaderKind::Platform) return true;
    return kind == PictureLoaderKind::IconByCount && bytes.size() >= kIconCountPosition &&
           bytes[kIconCountPosition - 1] == 1;
}

forms::Picture LoadBytesByKind(PictureLoaderKind kind, base::ByteView bytes, const std::string& name) {
    if (PlatformReadsBytes(kind, bytes)) return LoadPicturePlatformBytes(bytes);
    const bool library = kind == PictureLoaderKind::Library || kind == PictureLoaderKind::IconByCount;
    return library ? LoadPictureFIBytes(bytes, name) : forms::Picture();
}

// The size of the picture TryLoadBytes puts into a box; 0 x 0 when it gives none.
SIZE LoadedBytesSize(base::ByteView bytes, const std::string& name) {
    const PictureLoaderKind kind = PictureLoaderFor(name);
    if (kind != PictureLoaderKind::Platform && !BytesWithinBudget(kind, name, bytes)) return {};
    if (PlatformReadsBytes(kind, bytes)) return LoadedPlatformBytesSize(bytes);
    if (kind == PictureLoaderKind::Png) return LoadedGdipBytesSize(bytes);
    const bool library = kind == PictureLoaderKind::Library || kind == PictureLoaderKind::IconByCount;
    return library ? LibraryBytesSize(bytes, name) : SIZE{};
}

bool TryLoadBytes(base::ByteView bytes, const std::string& name, forms::PictureBox& box) {
    const PictureLoaderKind kind = PictureLoaderFor(name);
    if (kind == PictureLoaderKind::Platform && LastThreeUpper(name) == "BMP") {
        const forms::Picture withAlpha = AlphaBitmapOnWhite(bytes);
        if (!withAlpha.IsEmpty()) {
            box.SetPicture(withAlpha);
            return true;
        }
    }
    if (kind != PictureLoaderKind::Platform && !BytesWithinBudget(kind, name, bytes)) return false;
    if (kind == PictureLoaderKind::Png) {
        LoadPngBytesIntoPictureBox(bytes, box);
        return !box.Picture().IsEmpty();
    }
    const forms::Picture picture = LoadBytesByKind(kind, bytes, name);
    if (picture.IsEmpty()) return false;
    box.SetPicture(picture);
    return true;
}

// Clears the box and loads into it with `tryLoad`; on failure empties it and raises error 99.
template <class TryLoadFn>
void LoadIntoBox(forms::PictureBox& box, const std::string& name, TryLoadFn tryLoad) {
    box.Surface().Cls();
    bool loaded = false;
    try {
        loaded = tryLoad();
    } catch (const std::exception&) {
        loaded = false;  // every loader's failure reaches the caller as error 99
    }
    if (loaded) return;
    box.Surface().Cls();
    box.SetPicture(forms::Picture());
    throw base::RuntimeError(kErrPictureLoad, forms::Application::ExeName(),
                             "Can't load picture " + name);
}

}  // namespace

PictureLoaderKind PictureLoaderFor(std::string_view path) {
    const std::string tail = LastThreeUpper(path);
    for (const char* library : {"TGA", "IFF", "PCX", "JPG", "TIF", "GIF", "PPM"}) {
        if (tail == library) return PictureLoaderKind::Library;
    }
    if (tail == "PNG") return PictureLoaderKind::Png;
    if (tail == "ICO") return PictureLoaderKind::IconByCount;
    if (tail == "ANI") return PictureLoaderKind::AniFirstFrame;
    return PictureLoaderKind::Platform;
}

void LoadPictureFile(const std::string& path, forms::PictureBox& box) {
    LoadIntoBox(box, path, [&] { return TryLoad(path, box); });
}

void LoadPictureBytes(base::ByteView bytes, const std::string& name, forms::PictureBox& box) {
    LoadIntoBox(box, name, [&] { return TryLoadBytes(bytes, name, box); });
}

bool BytesLoadWithASize(base::ByteView bytes, const std::string& name) {
    try {
        const SIZE size = LoadedBytesSize(bytes, name);
        return size.cx >= 1 && size.cy >= 1;
    } catch (const std::bad_alloc&) {
        throw;  // says nothing of the picture
    } catch (const std::exception&) {
        return false;  // as LoadPictureBytes's error 99
    }
}

BudgetRefusal BytesBudgetRefusal(base::ByteView bytes, const std::string& name) {
    return BudgetRefusalOf(PictureLoaderFor(name), name, bytes);
}

BudgetRefusal FileBudgetRefusal(const std::string& path) {
    try {
        return FileRefusal(PictureLoaderFor(path), path);
    } catch (const std::exception&) {
        return BudgetRefusal::None;
    }
}

bool LibraryFileLoadsWithASize(const std::string& path) {
    try {
        const PictureLoaderKind kind = PictureLoaderFor(path);
        if (kind != PictureLoaderKind::Library || !WithinBudget(kind, path)) return false;
        const SIZE size = LibraryFileSize(path);
        return size.cx >= 1 && size.cy >= 1;
    } catch (const std::bad_alloc&) {
        throw;  // says nothing of the picture
    } catch (const std::exception&) {
        return false;  // as LoadPictureFile's error 99
    }
}

namespace {

// DrawAniFirstFrame for the bytes of the file at `path`, already checked.
bool DrawAniFrameOf(const std::string& path, base::ByteView bytes, forms::PictureBox& box) {
    // A blended first image is drawn as its icon draws, without making the icon.
    AlphaIconImage blended;
    const bool blend = FirstShownBlended(bytes, blended);
    forms::IconHandle icon(blend ? nullptr : FirstShownIcon(path, bytes));
    if (!blend && !icon.get()) return false;
    HDC screen = GetDC(nullptr);
    forms::GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen, kAniFrameSide, kAniFrameSide));
    ReleaseDC(nullptr, screen);
    forms::MemoryDc dc(CreateCompatibleDC(nullptr));
    if (!bitmap || !dc.get()) return false;
    {
        forms::SelectGuard keep(dc.get(), bitmap.get());
        forms::GdiObject<HBRUSH> back(
            CreateSolidBrush(forms::TranslateColor(box.Surface().BackColor())));
        const RECT all{0, 0, kAniFrameSide, kAniFrameSide};
        FillRect(dc.get(), &all, back.get());
        // The icon is drawn at the default icon size.
        const RECT shown{0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
        if (!blend || !DrawAlphaIconImage(dc.get(), shown, blended)) {
            if (!icon.get()) icon.Reset(FirstShownIcon(path, bytes));
            if (!icon.get()) return false;
            DrawIcon(dc.get(), 0, 0, icon.get());
        }
    }
    box.SetPicture(forms::Picture::FromBitmap(bitmap.Release()));
    return true;
}

}  // namespace

bool DrawAniFirstFrame(const std::string& path, forms::PictureBox& box) {
    box.SetPicture(forms::Picture());
    box.Surface().Cls();
    const std::optional<std::vector<std::uint8_t>> bytes = AniLooksWhole(path);
    return bytes && DrawAniFrameOf(path, *bytes, box);
}

void LoadAniFileBytes(base::ByteView bytes, const std::string& path, forms::PictureBox& box) {
    LoadIntoBox(box, path, [&] {
        if (!BytesWithinBudget(PictureLoaderKind::AniFirstFrame, path, bytes)) return false;
        box.SetPicture(forms::Picture());
        box.Surface().Cls();
        return AniBytesLookWhole(bytes) && DrawAniFrameOf(path, bytes, box);
    });
}

}  // namespace pictures
