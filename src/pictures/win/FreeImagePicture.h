#pragma once
// Pictures through the image library: loading a file into a picture object, with the optional
// colour conversion and resize, and turning a library image into a device-dependent bitmap.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "base/ByteReader.h"
#include "forms/Picture.h"
#include "pictures/PictureBudget.h"
#include "pictures/win/FreeImageApi.h"

namespace pictures {

constexpr long kErrInvalidPicture = 481;
// The largest picture the library may decode for us (checked from its header first).
constexpr unsigned long long kLibraryMaxPixels = budget::kMaxPixels;

// A requested width or height: absent, a number of pixels, or a factor of the image's own size.
using ImageDimension = std::variant<std::monostate, long, double>;

// `count` pixels of blue, green, red and alpha drawn over white in place (as transparent PNGs
// are shown), their alpha made opaque, when their alpha channel is used: one of zeros alone is
// no writer's and is left as it is.
void BlendOnWhite(BYTE* pixels, std::size_t count);
// BlendOnWhite for the pixels of a 32-bit image of the library.
void FlattenAlphaOnWhite(const FreeImageApi& fi, FIBITMAP* dib);

// Loads a file through the library. Raises base::RuntimeError 481 when the library knows no
// format for the name, cannot read it or loads nothing, or no picture can be made. `format`
// receives the format the library chose by the name. An absent name gives the empty picture. A
// picture with alpha is drawn over white (FlattenAlphaOnWhite).
forms::Picture LoadPictureFI(const std::optional<std::string>& fileName,
                             const ImageDimension& width = {}, const ImageDimension& height = {},
                             bool inPercent = false, long filter = 0, long* format = nullptr);

// LoadPictureFI for the bytes of a file named `name`, read from memory (no resizing).
forms::Picture LoadPictureFIBytes(base::ByteView bytes, const std::string& name);
// The library image LoadPictureFIBytes makes its picture of, owned by the caller (UnloadImage);
// raises as LoadPictureFIBytes does where it has no image.
FIBITMAP* LibraryImageOfBytes(const FreeImageApi& fi, base::ByteView bytes, const std::string& name);
// One read of the library's `fif` reader over the bytes, from memory; null where it reads none.
FIBITMAP* LoadFromBytes(const FreeImageApi& fi, int fif, base::ByteView bytes, int flags);
// The same over a file, read through a buffer of ours: the library's readers seek at every
// block of some formats (a GIF's sub-blocks), and the platform reads the file again at each seek.
FIBITMAP* LoadFromFile(const FreeImageApi& fi, int fif, const std::string& path, int flags);

// The size of the picture LoadPictureFIBytes gives, 0 x 0 where it raises. The image is decoded
// as there, but the platform makes a bitmap of one of its rows, not of all of them: whether it
// takes the image depends on its header and row format, not on its height.
SIZE LibraryBytesSize(base::ByteView bytes, const std::string& name);
// The same for a file, read as LoadPictureFI reads it.
SIZE LibraryFileSize(const std::string& path);

// A device-dependent bitmap in the screen's format (or `dc`'s) made from a library image; empty
// when `dib` is null or a step fails. With `unloadSource` the image is unloaded either way.
forms::Picture DibToOlePicture(const FreeImageApi& fi, FIBITMAP* dib, HDC dc, bool unloadSource);

// Colour conversion: `conversion` selects the target (1, 3, 4, 8, 9, 15, 16, 24, 32, 256);
// bit 4096 makes the palette test use the library's colour type.
constexpr long kConvertUseColorType = 4096;
FIBITMAP* ConvertColorDepth(const FreeImageApi& fi, FIBITMAP* dib, long conversion,
                            bool unloadSource, BYTE threshold = 128, long ditherMethod = 0,
                            long quantizeMethod = 0, long colors = 256,
                            std::span<RGBQUAD> reservePalette = {});
FIBITMAP* RescaleImage(const FreeImageApi& fi, FIBITMAP* dib, const ImageDimension& width,
                       const ImageDimension& height, bool inPercent, bool unloadSource,
                       long filter);

bool IsGreyscaleImage(const FreeImageApi& fi, FIBITMAP* dib);
// The image's palette as a view on the library's own memory; empty for a null image.
std::span<RGBQUAD> GetPaletteArray(const FreeImageApi& fi, FIBITMAP* dib);

}  // namespace pictures
