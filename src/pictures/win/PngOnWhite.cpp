#include "pictures/win/PngOnWhite.h"

#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "pictures/PictureBudget.h"
#include "pictures/win/FreeImageApi.h"
#include "pictures/win/FreeImagePicture.h"

namespace pictures {
namespace {

constexpr int kFifPng = 13;
constexpr int kPngIgnoreGamma = 1;                 // the library's load flag
constexpr std::uint32_t kDisplayGamma = 45455;     // 1 / 2.2, as the file stores it
constexpr std::size_t kChunkOverhead = 12;         // length, type and check value
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

struct PngSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::array<bool, 256> clear{};  // palette entries that are fully transparent
    bool alpha = false;              // drawn as a picture with transparency, keeping its alpha
};

bool PlainHeader(const std::uint8_t* h) {
    const int depth = h[8], type = h[9];
    const bool depthOk = (type == 0 || type == 3) ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                                  : depth == 8;
    return (type == 0 || type == 2 || type == 3 || type == 4 || type == 6) && depthOk &&
           h[10] == 0 && h[11] == 0 && h[12] <= 1;
}

// The size from the header of a file on the plain path; nothing for any other file. Every
// chunk must lie inside the file, up to the end chunk.
std::optional<PngSize> PlainPng(base::ByteView f) {
    if (f.size() < sizeof(kSignature) || std::memcmp(f.data(), kSignature, sizeof(kSignature)) != 0) {
        return std::nullopt;
    }
    std::size_t pos = sizeof(kSignature);
    std::optional<PngSize> size;
    int colourType = 0;
    while (f.size() - pos >= kChunkOverhead) {
        const std::uint32_t length = Be32(f.data() + pos);
        if (length > f.size() - pos - kChunkOverhead) return std::nullopt;
        const std::string_view type(reinterpret_cast<const char*>(f.data() + pos + 4), 4);
        const std::uint8_t* data = f.data() + pos + 8;
        if (!size) {
            if (type != "IHDR" || length != 13 || !PlainHeader(data)) return std::nullopt;
            size = PngSize{Be32(data), Be32(data + 4), {}, data[9] == 4 || data[9] == 6};
            colourType = data[9];
        } else if (type == "IEND") {
            return size;
        } else if (type == "iCCP") {
            return std::nullopt;
        } else if (type == "gAMA") {
            if (length != 4 || Be32(data) != kDisplayGamma) return std::nullopt;
        } else if (type == "tRNS") {
            if (colourType != 3 || length > size->clear.size()) return std::nullopt;
            for (std::uint32_t i = 0; i < length; ++i) {
                if (data[i] != 0 && data[i] != 255) return std::nullopt;
                size->clear[i] = data[i] == 0;
                size->alpha = size->alpha || data[i] == 0;
            }
            if (!size->alpha) return std::nullopt;  // transparency that clears nothing
        }
        pos += kChunkOverhead + length;
    }
    return std::nullopt;
}

// A partly transparent pixel on white as the PNG loader draws it: each sample premultiplied by
// its alpha, rounded, then white's share added (255 * (255 - alpha) / 255, exact). The alpha
// stays.
void BlendOnWhite(std::uint8_t* pixel) {
    const unsigned alpha = pixel[3];
    for (int i = 0; i < 3; ++i) {
        pixel[i] = static_cast<std::uint8_t>((pixel[i] * alpha + 127) / 255 + (255 - alpha));
    }
}

struct Unload {
    const FreeImageApi& fi;
    FIBITMAP* image;
    ~Unload() {
        if (image) fi.UnloadImage(image);
    }
};

}  // namespace

FIBITMAP* PlainPngOnWhiteImage(const FreeImageApi& fi, base::ByteView file) {
    const std::optional<PngSize> size = PlainPng(file);
    if (!size || size->width == 0 || size->height == 0 ||
        1ull * size->width * size->height > budget::kMaxPixels) {
        return nullptr;
    }
    Unload loaded{fi, LoadFromBytes(fi, kFifPng, file, kPngIgnoreGamma)};
    if (!loaded.image || fi.GetWidth(loaded.image) != size->width ||
        fi.GetHeight(loaded.image) != size->height) {
        return nullptr;
    }
    // Transparent palette entries become white, whatever the conversion makes of them.
    RGBQUAD* palette = fi.GetPalette(loaded.image);
    const unsigned entries = palette ? fi.GetColorsUsed(loaded.image) : 0;
    for (unsigned i = 0; i < entries && i < size->clear.size(); ++i) {
        if (size->clear[i]) palette[i] = RGBQUAD{255, 255, 255, 0};
    }
    // Colour without alpha is drawn as it stands; the rest as 32-bit colour and alpha.
    const unsigned bits = fi.GetBPP(loaded.image);
    if (bits == 24 && !size->alpha) {
        FIBITMAP* image = loaded.image;
        loaded.image = nullptr;
        return image;
    }
    Unload rgba{fi, bits == 32 ? loaded.image : fi.ConvertTo32Bits(loaded.image)};
    if (rgba.image == loaded.image) loaded.image = nullptr;
    if (!rgba.image || fi.GetBPP(rgba.image) != 32) return nullptr;
    std::uint8_t* pixel = fi.GetBits(rgba.image);
    if (!pixel) return nullptr;
    for (std::uint64_t n = 1ull * size->width * size->height; n > 0; --n, pixel += 4) {
        // White under a transparent pixel. The PNG loader's drawing keeps the alpha of a
        // picture with transparency and leaves it 0 for any other.
        if (pixel[3] == 0) {
            std::memset(pixel, 255, 3);
        } else if (pixel[3] != 255) {
            BlendOnWhite(pixel);
        }
        if (!size->alpha) pixel[3] = 0;
    }
    FIBITMAP* image = rgba.image;
    rgba.image = nullptr;
    return image;
}

forms::Picture PlainPngOnWhite(base::ByteView file) {
    const FreeImageApi* fi = LoadFreeImage();
    if (!fi) return {};
    return DibToOlePicture(*fi, PlainPngOnWhiteImage(*fi, file), nullptr, true);
}

}  // namespace pictures
