#include "pictures/win/FreeImagePicture.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <span>
#include <vector>

#include "base/BinaryFile.h"
#include "base/Rounding.h"
#include "base/RuntimeError.h"
#include "forms/Application.h"
#include "forms/Gdi.h"

namespace pictures {
namespace {

[[noreturn]] void RaiseInvalidPicture() {
    throw base::RuntimeError(kErrInvalidPicture, forms::Application::ExeName(), "Invalid picture");
}

// Unloads an intermediate image of a conversion detour.
struct Detour {
    const FreeImageApi& fi;
    FIBITMAP* image;
    ~Detour() {
        if (image) fi.UnloadImage(image);
    }
};

FIBITMAP* Through24(const FreeImageApi& fi, FIBITMAP* dib,
                    FIBITMAP* (*then)(const FreeImageApi&, FIBITMAP*, long), long arg) {
    Detour step{fi, fi.ConvertTo24Bits(dib)};
    return step.image ? then(fi, step.image, arg) : nullptr;
}

FIBITMAP* DoThreshold(const FreeImageApi& fi, FIBITMAP* dib, long threshold) {
    return fi.ThresholdImage(dib, static_cast<BYTE>(threshold));
}
FIBITMAP* DoDither(const FreeImageApi& fi, FIBITMAP* dib, long method) {
    return fi.Dither(dib, static_cast<int>(method));
}
FIBITMAP* DoTo8(const FreeImageApi& fi, FIBITMAP* dib, long) { return fi.ConvertTo8Bits(dib); }
FIBITMAP* DoTo4(const FreeImageApi& fi, FIBITMAP* dib, long) { return fi.ConvertTo4Bits(dib); }

// Two colours: 4-bit images and 8-bit palette images go through 24 bits first.
FIBITMAP* ToTwoColours(const FreeImageApi& fi, FIBITMAP* dib, bool dither, BYTE threshold,
                       long ditherMethod) {
    const unsigned bpp = fi.GetBPP(dib);
    const bool detour = bpp == 4 || (bpp == 8 && fi.GetColorType(dib) == kFicPalette);
    const auto step = dither ? DoDither : DoThreshold;
    const long arg = dither ? ditherMethod : threshold;
    return detour ? Through24(fi, dib, step, arg) : step(fi, dib, arg);
}

FIBITMAP* ToPalette8(const FreeImageApi& fi, FIBITMAP* dib, long colors, long quantizeMethod,
                     std::span<RGBQUAD> reserve) {
    colors = std::clamp(colors, 2L, 256L);
    const unsigned bpp = fi.GetBPP(dib);
    if (bpp == 8 && colors == 256) return nullptr;  // unchanged
    Detour step{fi, bpp == 24 ? nullptr : fi.ConvertTo24Bits(dib)};
    FIBITMAP* source = bpp == 24 ? dib : step.image;
    if (!source) return nullptr;
    if (colors == 256) return fi.ColorQuantize(source, static_cast<int>(quantizeMethod));
    return fi.ColorQuantizeEx(source, static_cast<int>(quantizeMethod), static_cast<int>(colors),
                              static_cast<int>(reserve.size()),
                              reserve.empty() ? nullptr : reserve.data());
}

FIBITMAP* ToGrey8(const FreeImageApi& fi, FIBITMAP* dib, bool paletted) {
    const unsigned bpp = fi.GetBPP(dib);
    if (bpp == 4) return paletted ? Through24(fi, dib, DoTo8, 0) : fi.ConvertTo8Bits(dib);
    if (bpp == 8) return paletted ? Through24(fi, dib, DoTo8, 0) : nullptr;
    return fi.ConvertTo8Bits(dib);
}

FIBITMAP* ToGrey4(const FreeImageApi& fi, FIBITMAP* dib, bool paletted) {
    if (fi.GetBPP(dib) != 4) return fi.ConvertTo4Bits(dib);
    if (!paletted) return nullptr;
    Detour step{fi, fi.ConvertTo8Bits(dib)};
    return step.image ? DoTo4(fi, step.image, 0) : nullptr;
}

FIBITMAP* ToDepth(const FreeImageApi& fi, FIBITMAP* dib, unsigned depth,
                  FreeImageApi::Convert convert) {
    return fi.GetBPP(dib) == depth ? nullptr : convert(dib);
}

// Whether the platform makes a bitmap of the first row of `bits` laid out as `dib`'s header says.
bool PlatformTakesOneRow(const FreeImageApi& fi, FIBITMAP* dib, const BYTE* bits) {
    BITMAPINFOHEADER* header = fi.GetInfoHeader(dib);
    if (!header) return false;
    const LONG height = header->biHeight;
    header->biHeight = height < 0 ? -1 : 1;  // the first row the bits hold, alone
    HDC screen = GetDC(nullptr);
    HBITMAP row =
        screen ? CreateDIBitmap(screen, header, CBM_INIT, bits, fi.GetInfo(dib), DIB_RGB_COLORS)
               : nullptr;
    if (screen) ReleaseDC(nullptr, screen);
    header->biHeight = height;
    if (!row) return false;
    DeleteObject(row);
    return true;
}

// Whether the platform makes a bitmap of a row of zeros laid out as `head`'s header says.
bool PlatformTakesZeroRowOf(const FreeImageApi& fi, FIBITMAP* head) {
    const std::size_t pitch = (std::size_t{fi.GetWidth(head)} * fi.GetBPP(head) + 31) / 32 * 4;
    const std::vector<BYTE> zeroRow(std::max<std::size_t>(pitch, 4));
    return PlatformTakesOneRow(fi, head, zeroRow.data());
}

// The library's image types beside standard bitmaps: samples of 16 bits, 32-bit integers and
// floating point, grey (one sample) or colour.
constexpr int kFitUint16 = 2;
constexpr int kFitDouble = 7;
constexpr int kFitRgb16 = 9;
constexpr int kFitRgba16 = 10;
constexpr int kFitRgbF = 11;
constexpr int kFitRgbaF = 12;
constexpr int kToneMapDrago = 0;  // FITMO_DRAGO03, the library's default tone mapping

// Whether AsStandardBitmap makes a standard bitmap of an image of `type`.
bool Standardisable(const FreeImageApi& fi, int type) {
    if (type == kFitRgb16 || type == kFitRgba16) return true;
    if (type == kFitRgbF || type == kFitRgbaF) return fi.ToneMapping != nullptr;
    return type >= kFitUint16 && type <= kFitDouble && fi.ConvertToStandardType != nullptr;
}

// The image as a standard bitmap the platform makes a bitmap of, by the library's own
// conversions: 16-bit colour to 24 or 32 bits, one sample of any type to 8-bit grey scaled to its
// range, floating-point colour tone-mapped to 24 bits. `dib` is unloaded unless it is returned;
// null when there is no conversion.
FIBITMAP* AsStandardBitmap(const FreeImageApi& fi, FIBITMAP* dib) {
    const int type = fi.GetImageType ? fi.GetImageType(dib) : kFitBitmap;
    if (type == kFitBitmap) return dib;
    FIBITMAP* standard = nullptr;
    if (Standardisable(fi, type)) {
        if (type == kFitRgb16) {
            standard = fi.ConvertTo24Bits(dib);
        } else if (type == kFitRgba16) {
            standard = fi.ConvertTo32Bits(dib);
        } else if (type == kFitRgbF || type == kFitRgbaF) {
            standard = fi.ToneMapping(dib, kToneMapDrago, 0, 0);
        } else {
            standard = fi.ConvertToStandardType(dib, TRUE);
        }
    }
    fi.UnloadImage(dib);
    return standard;
}

// False when the header of an image without pixels is of a type of 48 bits a pixel or more that
// the platform makes no bitmap of and that the library converts to none either: its image would
// be decoded only to be refused. A zero row stands in for its pixels.
bool PlatformTakesHeader(const FreeImageApi& fi, FIBITMAP* head) {
    if (!fi.GetImageType) return true;
    const int type = fi.GetImageType(head);
    if (type == kFitBitmap || Standardisable(fi, type)) return true;
    return PlatformTakesZeroRowOf(fi, head);
}

constexpr int kFifJpeg = 2;

// The load flags that make the JPEG reader decode a `width` x `height` photo at the scale
// budget::JpegScaleDivisor gives: a requested size in the high half, which the reader divides
// the longer side by to pick its scale. 0 (full size) within the pixel budget or past the photo
// budget.
int JpegReducedFlags(unsigned width, unsigned height) {
    const unsigned divisor = budget::JpegScaleDivisor(width, height);
    if (divisor <= 1) return 0;
    const unsigned requested = std::max(width, height) / divisor;  // the ratio is at least divisor
    return static_cast<int>(std::min(requested, 0x7FFFu)) << 16;
}

// The image of format `fif` that `load(flags)` reads, within the pixel budget; raises 481 when
// the library cannot read the format or gives no image. The header alone is read first, so that
// no size a file claims is decoded unchecked. A reader that cannot stop at the header would
// decode everything there, and again in the full pass. With `oneRow` (an image wanted only for
// the platform's bitmap of its first row) a header the platform refuses is not decoded either.
// A JPEG photo past the pixel budget is decoded at a reduced scale (budget::kMaxPhotoPixels).
template <class Load>
FIBITMAP* LoadWithinBudget(const FreeImageApi& fi, int fif, Load load, bool oneRow = false) {
    if (fif == kFifUnknown || !fi.FIFSupportsReading(fif)) RaiseInvalidPicture();
    const bool headerOnly = !fi.FIFSupportsNoPixels || fi.FIFSupportsNoPixels(fif);
    int flags = 0;
    if (FIBITMAP* head = headerOnly ? load(kFifLoadNoPixels) : nullptr) {
        const unsigned long long pixels = 1ull * fi.GetWidth(head) * fi.GetHeight(head);
        if (fif == kFifJpeg && pixels > kLibraryMaxPixels)
            flags = JpegReducedFlags(fi.GetWidth(head), fi.GetHeight(head));
        const bool refused = (pixels > kLibraryMaxPixels && flags == 0) ||
                             (oneRow && !PlatformTakesHeader(fi, head));
        fi.UnloadImage(head);
        if (refused) RaiseInvalidPicture();
    }
    FIBITMAP* dib = load(flags);
    if (!dib) RaiseInvalidPicture();
    const unsigned long long pixels = 1ull * fi.GetWidth(dib) * fi.GetHeight(dib);
    if (pixels == 0 || pixels > kLibraryMaxPixels) {
        fi.UnloadImage(dib);
        RaiseInvalidPicture();
    }
    dib = AsStandardBitmap(fi, dib);  // 16-bit and floating-point samples as bytes
    if (!dib) RaiseInvalidPicture();
    return dib;
}

long ResolveDimension(const ImageDimension& d, unsigned own, bool inPercent) {
    if (const long* pixels = std::get_if<long>(&d)) return *pixels;
    if (const double* factor = std::get_if<double>(&d)) {
        const double v = *factor * own / (inPercent ? 100.0 : 1.0);
        return static_cast<long>(base::RoundToInt64(v));
    }
    return 0;
}

}  // namespace

bool IsGreyscaleImage(const FreeImageApi& fi, FIBITMAP* dib) {
    if (!dib) return false;
    const unsigned bpp = fi.GetBPP(dib);
    if (bpp != 1 && bpp != 4 && bpp != 8) return false;
    for (const RGBQUAD& q : GetPaletteArray(fi, dib)) {
        if (q.rgbRed != q.rgbGreen || q.rgbGreen != q.rgbBlue) return false;
    }
    return true;
}

std::span<RGBQUAD> GetPaletteArray(const FreeImageApi& fi, FIBITMAP* dib) {
    if (!dib) return {};
    RGBQUAD* palette = fi.GetPalette(dib);
    if (!palette) return {};
    return {palette, fi.GetColorsUsed(dib)};
}

FIBITMAP* ConvertColorDepth(const FreeImageApi& fi, FIBITMAP* dib, long conversion,
                            bool unloadSource, BYTE threshold, long ditherMethod,
                            long quantizeMethod, long colors, std::span<RGBQUAD> reservePalette) {
    if (!dib) return nullptr;
    const bool useColorType = (conversion & kConvertUseColorType) != 0;
    const bool paletted =
        useColorType ? fi.GetColorType(dib) == kFicPalette : !IsGreyscaleImage(fi, dib);
    FIBITMAP* result = nullptr;
    switch (conversion & ~kConvertUseColorType) {
        case 1:
            result = ToTwoColours(fi, dib, false, threshold, ditherMethod);
            break;
        case 3:
            result = ToTwoColours(fi, dib, true, threshold, ditherMethod);
            break;
        case 4:
            result = ToGrey4(fi, dib, paletted);
            break;
        case 8:
            result = ToPalette8(fi, dib, colors, quantizeMethod, reservePalette);
            break;
        case 9:
            result = ToGrey8(fi, dib, paletted);
            break;
        case 15:
            result = ToDepth(fi, dib, 16, fi.ConvertTo16Bits555);
            break;
        case 16:
            result = ToDepth(fi, dib, 16, fi.ConvertTo16Bits565);
            break;
        case 24:
            result = ToDepth(fi, dib, 24, fi.ConvertTo24Bits);
            break;
        case 32:
            result = ToDepth(fi, dib, 32, fi.ConvertTo32Bits);
            break;
        case 256: {
            const unsigned bpp = fi.GetBPP(dib);
            if (bpp == 1) result = fi.ConvertTo24Bits(dib);
            if (bpp == 4) result = fi.ConvertTo8Bits(dib);
            break;
        }
        default:
            break;
    }
    if (!result) return dib;
    if (unloadSource) fi.UnloadImage(dib);
    return result;
}

FIBITMAP* RescaleImage(const FreeImageApi& fi, FIBITMAP* dib, const ImageDimension& width,
                       const ImageDimension& height, bool inPercent, bool unloadSource,
                       long filter) {
    if (!dib) return nullptr;
    const unsigned ownW = fi.GetWidth(dib);
    const unsigned ownH = fi.GetHeight(dib);
    long w = ResolveDimension(width, ownW, inPercent);
    long h = ResolveDimension(height, ownH, inPercent);
    if (w <= 0 && h <= 0) return dib;
    if (ownW == 0 || ownH == 0) return dib;
    const double ratio = static_cast<double>(ownW) / ownH;
    if (w <= 0) w = static_cast<long>(base::RoundToInt64(ratio * h));
    if (h <= 0) h = static_cast<long>(base::RoundToInt64(w / ratio));
    if (w <= 0 || h <= 0 || static_cast<unsigned long long>(w) * h > kLibraryMaxPixels) return dib;
    FIBITMAP* result =
        fi.RescaleImage(dib, static_cast<int>(w), static_cast<int>(h), static_cast<int>(filter));
    if (!result) return dib;
    if (unloadSource) fi.UnloadImage(dib);
    return result;
}

forms::Picture DibToOlePicture(const FreeImageApi& fi, FIBITMAP* dib, HDC dc, bool unloadSource) {
    if (!dib) return {};
    HDC target = dc ? dc : GetDC(nullptr);
    HBITMAP bitmap = target ? CreateDIBitmap(target, fi.GetInfoHeader(dib), CBM_INIT,
                                             fi.GetBits(dib), fi.GetInfo(dib), DIB_RGB_COLORS)
                            : nullptr;
    if (!dc && target) ReleaseDC(nullptr, target);
    if (unloadSource) fi.UnloadImage(dib);
    return forms::Picture::FromBitmap(bitmap);
}

void BlendOnWhite(BYTE* pixels, std::size_t count) {
    bool translucent = false, anyAlpha = false;
    for (std::size_t i = 0; i < count && !(translucent && anyAlpha); ++i) {
        const BYTE alpha = pixels[i * 4 + 3];
        translucent = translucent || alpha != 0xFF;
        anyAlpha = anyAlpha || alpha != 0;
    }
    if (!translucent || !anyAlpha) return;  // opaque, or a fourth byte no writer filled
    for (std::size_t i = 0; i < count; ++i) {
        BYTE* pixel = pixels + i * 4;
        const unsigned alpha = pixel[3];
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<BYTE>((pixel[c] * alpha + 255 * (255 - alpha) + 127) / 255);
        pixel[3] = 0xFF;
    }
}

void FlattenAlphaOnWhite(const FreeImageApi& fi, FIBITMAP* dib) {
    if (!dib || fi.GetBPP(dib) != 32 || (fi.GetImageType && fi.GetImageType(dib) != kFitBitmap)) return;
    BYTE* bits = fi.GetBits(dib);
    // Rows of 32 bits have no padding.
    if (bits) BlendOnWhite(bits, std::size_t{fi.GetWidth(dib)} * fi.GetHeight(dib));
}

forms::Picture LoadPictureFI(const std::optional<std::string>& fileName,
                             const ImageDimension& width, const ImageDimension& height,
                             bool inPercent, long filter, long* format) {
    if (!fileName) return {};
    const FreeImageApi* fi = LoadFreeImage();
    if (!fi) RaiseInvalidPicture();
    const int fif = fi->GetFIFFromFilename(fileName->c_str());
    if (format) *format = fif;
    FIBITMAP* dib = LoadWithinBudget(*fi, fif, [&](int flags) {
        return LoadFromFile(*fi, fif, *fileName, flags);
    });
    FlattenAlphaOnWhite(*fi, dib);
    const bool sized = !std::holds_alternative<std::monostate>(width) ||
                       !std::holds_alternative<std::monostate>(height);
    if (sized) {
        dib = ConvertColorDepth(*fi, dib, 256, true, 128, 0, 0, 256);
        dib = RescaleImage(*fi, dib, width, height, inPercent, true, filter);
    }
    forms::Picture picture = DibToOlePicture(*fi, dib, nullptr, true);
    if (picture.IsEmpty()) RaiseInvalidPicture();
    return picture;
}

// One pass of the library's reader over the bytes. Each pass reads from the start, as each pass
// over a file opens it anew. The library only reads from a memory stream opened on our bytes.
FIBITMAP* LoadFromBytes(const FreeImageApi& fi, int fif, base::ByteView bytes, int flags) {
    FIMEMORY* memory =
        fi.OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    if (!memory) return nullptr;
    FIBITMAP* image = fi.LoadFromMemory(fif, memory, flags);
    fi.CloseMemory(memory);
    return image;
}

namespace {

// A file read forward through a window of its bytes: seeks move the position only.
class BufferedFile {
public:
    bool Open(const std::string& path) {
        if (!file_.Open(path, base::BinaryFile::Mode::Read)) return false;
        length_ = file_.Length();
        return true;
    }

    static unsigned __stdcall Read(void* buffer, unsigned size, unsigned count, void* handle) {
        auto* self = static_cast<BufferedFile*>(handle);
        if (size == 0 || count == 0) return 0;
        const std::uint64_t wanted = std::uint64_t{size} * count;
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::uint64_t done = 0;
        while (done < wanted && self->position_ < self->length_) {
            if (!self->Holds(self->position_) && !self->Fill()) break;
            const std::uint64_t at = self->position_ - self->windowStart_;
            const std::uint64_t n = std::min<std::uint64_t>(wanted - done, self->window_.size() - at);
            std::memcpy(out + done, self->window_.data() + at, static_cast<std::size_t>(n));
            done += n;
            self->position_ += n;
        }
        return static_cast<unsigned>(done / size);
    }
    static unsigned __stdcall Write(void*, unsigned, unsigned, void*) { return 0; }
    static int __stdcall Seek(void* handle, long offset, int origin) {
        auto* self = static_cast<BufferedFile*>(handle);
        const std::int64_t base = origin == SEEK_SET   ? 0
                                  : origin == SEEK_CUR ? static_cast<std::int64_t>(self->position_)
                                                       : static_cast<std::int64_t>(self->length_);
        const std::int64_t to = base + offset;
        if (to < 0) return -1;
        self->position_ = static_cast<std::uint64_t>(to);
        return 0;
    }
    static long __stdcall Tell(void* handle) {
        return static_cast<long>(std::min<std::uint64_t>(static_cast<BufferedFile*>(handle)->position_, LONG_MAX));
    }

private:
    static constexpr std::size_t kWindow = 65536;
    bool Holds(std::uint64_t position) const {
        return position >= windowStart_ && position - windowStart_ < window_.size();
    }
    bool Fill() {
        buffer_.resize(kWindow);
        const std::size_t got = file_.Read(position_ + 1, buffer_);
        if (got == 0) return false;
        windowStart_ = position_;
        window_ = std::span<const std::uint8_t>(buffer_.data(), got);
        return true;
    }

    base::BinaryFile file_;
    std::uint64_t length_ = 0;
    std::uint64_t position_ = 0;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t windowStart_ = 0;
    std::span<const std::uint8_t> window_;
};

}  // namespace

FIBITMAP* LoadFromFile(const FreeImageApi& fi, int fif, const std::string& path, int flags) {
    if (!fi.LoadFromHandle) return fi.LoadImage(fif, path.c_str(), flags);
    BufferedFile file;
    if (!file.Open(path)) return nullptr;
    FreeImageIo io{&BufferedFile::Read, &BufferedFile::Write, &BufferedFile::Seek, &BufferedFile::Tell};
    return fi.LoadFromHandle(fif, &io, &file, flags);
}

namespace {

// The image of the bytes of a file named `name`, as LoadPictureFIBytes decodes it.
FIBITMAP* DecodeBytes(const FreeImageApi& fi, base::ByteView bytes, const std::string& name,
                      bool oneRow = false) {
    if (bytes.empty() || bytes.size() > budget::kMaxFileBytes) RaiseInvalidPicture();
    const int fif = fi.GetFIFFromFilename(name.c_str());
    return LoadWithinBudget(
        fi, fif, [&](int flags) { return LoadFromBytes(fi, fif, bytes, flags); }, oneRow);
}

// The image's size when the platform makes a bitmap of its first row, 0 x 0 when it does not;
// the image is unloaded.
SIZE OneRowSize(const FreeImageApi& fi, FIBITMAP* dib) {
    const Detour owned{fi, dib};
    const SIZE size{static_cast<LONG>(fi.GetWidth(dib)), static_cast<LONG>(fi.GetHeight(dib))};
    return PlatformTakesOneRow(fi, dib, fi.GetBits(dib)) ? size : SIZE{};
}

// A requested size of one pixel: the JPEG reader decodes at its smallest scale, an eighth.
constexpr int kJpegSmallestScale = 1 << 16;

// Headers (with their colour tables) of rows of zeros the platform has made a bitmap of. Whether
// it makes one depends on those bytes alone, not on which picture they came from, so a header it
// took once is not put to it again: the frames of a video share one. Refusals are asked anew.
class TakenHeaders {
   public:
    // The header and colour table of a row of `dib`, as the platform reads them; empty for a
    // header whose colour table its own fields do not fully describe.
    static std::vector<BYTE> KeyOf(const FreeImageApi& fi, FIBITMAP* dib) {
        const BITMAPINFO* info = fi.GetInfo(dib);
        if (!info || info->bmiHeader.biSize != sizeof(BITMAPINFOHEADER) ||
            info->bmiHeader.biCompression != BI_RGB) {
            return {};
        }
        BITMAPINFOHEADER row = info->bmiHeader;
        const unsigned bpp = row.biBitCount;
        if (row.biClrUsed != (bpp >= 1 && bpp <= 8 ? 1u << bpp : 0u)) return {};
        row.biHeight = row.biHeight < 0 ? -1 : 1;
        const auto* head = reinterpret_cast<const BYTE*>(&row);
        const auto* colours = reinterpret_cast<const BYTE*>(info->bmiColors);
        std::vector<BYTE> key(head, head + sizeof row);
        key.insert(key.end(), colours, colours + row.biClrUsed * sizeof(RGBQUAD));
        return key;
    }
    bool Has(const std::vector<BYTE>& key) const {
        return !key.empty() && std::find(keys_.begin(), keys_.end(), key) != keys_.end();
    }
    void Add(std::vector<BYTE> key) {
        if (key.empty()) return;
        if (keys_.size() == kMost) keys_.clear();
        keys_.push_back(std::move(key));
    }

   private:
    static constexpr std::size_t kMost = 16;
    std::vector<std::vector<BYTE>> keys_;
};

// PlatformTakesZeroRowOf, asked once for a header it took. The headers taken are shared by every
// thread that checks pictures (no thread keeps its own: the runtime frees a thread's own objects
// at its end unreliably).
bool PlatformTakesZeroRow(const FreeImageApi& fi, FIBITMAP* head) {
    static std::mutex mutex;
    static TakenHeaders taken;
    std::vector<BYTE> key = TakenHeaders::KeyOf(fi, head);
    {
        const std::lock_guard lock(mutex);
        if (taken.Has(key)) return true;
    }
    if (!PlatformTakesZeroRowOf(fi, head)) return false;
    const std::lock_guard lock(mutex);
    taken.Add(std::move(key));
    return true;
}

// OneRowSize of the full decode of a JPEG, without that decode. The reader's scaled decode
// reads the same markers and the same coded data with the same checks, so it fails where the
// full one fails: scaling changes only the inverse transform, the upsampling and the colour
// conversion, none of which can fail. The platform's bitmap of the first row depends on the
// header (size, depth, palette), which the header pass gives as the full decode does, and not
// on the row's pixels. A JPEG whose header pass fails goes the full way, as before.
template <class Load>
SIZE JpegOneRowSize(const FreeImageApi& fi, Load load) {
    if (!fi.FIFSupportsReading(kFifJpeg)) RaiseInvalidPicture();
    FIBITMAP* head = load(kFifLoadNoPixels);
    if (!head) return OneRowSize(fi, LoadWithinBudget(fi, kFifJpeg, load, true));
    const Detour owned{fi, head};
    const unsigned width = fi.GetWidth(head);
    const unsigned height = fi.GetHeight(head);
    const unsigned long long pixels = 1ull * width * height;
    if (pixels == 0 || budget::JpegScaleDivisor(width, height) == 0 || !PlatformTakesHeader(fi, head))
        return {};
    FIBITMAP* small = load(kJpegSmallestScale);
    if (!small) return {};
    fi.UnloadImage(small);
    if (!PlatformTakesZeroRow(fi, head)) return {};
    return SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
}

// OneRowSize of the image `load(flags)` reads of format `fif`, within the budget.
template <class Load>
SIZE LibraryOneRowSize(const FreeImageApi& fi, int fif, Load load) {
    if (fif == kFifJpeg) return JpegOneRowSize(fi, load);
    return OneRowSize(fi, LoadWithinBudget(fi, fif, load, true));
}

}  // namespace

SIZE LibraryBytesSize(base::ByteView bytes, const std::string& name) {
    const FreeImageApi* fi = LoadFreeImage();
    if (!fi) return {};
    try {
        if (bytes.empty() || bytes.size() > budget::kMaxFileBytes) RaiseInvalidPicture();
        const int fif = fi->GetFIFFromFilename(name.c_str());
        return LibraryOneRowSize(*fi, fif,
                                 [&](int flags) { return LoadFromBytes(*fi, fif, bytes, flags); });
    } catch (const base::RuntimeError&) {
        return {};
    }
}

SIZE LibraryFileSize(const std::string& path) {
    const FreeImageApi* fi = LoadFreeImage();
    if (!fi) return {};
    const int fif = fi->GetFIFFromFilename(path.c_str());
    try {
        return LibraryOneRowSize(
            *fi, fif, [&](int flags) { return LoadFromFile(*fi, fif, path, flags); });
    } catch (const base::RuntimeError&) {
        return {};
    }
}

FIBITMAP* LibraryImageOfBytes(const FreeImageApi& fi, base::ByteView bytes, const std::string& name) {
    FIBITMAP* dib = DecodeBytes(fi, bytes, name);
    FlattenAlphaOnWhite(fi, dib);
    return dib;
}

forms::Picture LoadPictureFIBytes(base::ByteView bytes, const std::string& name) {
    const FreeImageApi* fi = LoadFreeImage();
    if (!fi) RaiseInvalidPicture();
    FIBITMAP* dib = DecodeBytes(*fi, bytes, name);
    FlattenAlphaOnWhite(*fi, dib);
    forms::Picture picture = DibToOlePicture(*fi, dib, nullptr, true);
    if (picture.IsEmpty()) RaiseInvalidPicture();
    return picture;
}

}  // namespace pictures
