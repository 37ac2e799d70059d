// Saving pictures to files and putting them on the clipboard.

#include <cstdio>
#include <cstring>
#include <vector>

#include "forms/Gdi.h"
#include "forms/Picture.h"

namespace forms {
namespace {

using Bytes = std::vector<unsigned char>;

// Low byte first, as both file formats require whatever the machine: 0x0128 is written as 28 01.
// Bits above the sixteenth are dropped.
void PutU16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void PutU32(Bytes& b, unsigned long v) {
    PutU16(b, static_cast<unsigned>(v & 0xFFFF));
    PutU16(b, static_cast<unsigned>(v >> 16));
}

// The pixels of a bitmap as bottom-up rows of the given depth (24 or 32 bits, or 1 for masks).
bool ReadRows(HBITMAP bitmap, int width, int height, int bits, Bytes& out) {
    // Two colour entries follow the header because GetDIBits also writes a colour table for 1-bit
    // rows; a bare header would be overrun.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = width;
    // A positive height asks for bottom-up rows.
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bits);
    // Rows are padded to a multiple of four bytes: 17 pixels of 24 bits fill 51 bytes and take 52,
    // and 32 pixels of 1 bit take 4.
    const int stride = ((width * bits + 31) / 32) * 4;
    out.assign(static_cast<std::size_t>(stride) * height, 0);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), out.data(),
                                reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A partial read counts as failure, so no half-filled image is saved.
    return lines == height;
}

bool WriteAll(const std::string& path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and the close result counts because buffered
    // data may fail to reach the disk only then.
    return std::fclose(f) == 0 && ok;
}

// Shared by both formats. The size is passed in because an icon states a doubled height and two
// sets of rows.
void PutInfoHeader(Bytes& b, int width, int height, int bits, std::size_t imageSize) {
    PutU32(b, 40);
    PutU32(b, static_cast<unsigned long>(width));
    PutU32(b, static_cast<unsigned long>(height));
    PutU16(b, 1);
    PutU16(b, static_cast<unsigned>(bits));
    PutU32(b, 0);
    PutU32(b, static_cast<unsigned long>(imageSize));
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);
    PutU32(b, 0);
}

bool SaveBitmap(HBITMAP bitmap, int width, int height, const std::string& path) {
    Bytes rows;
    if (!ReadRows(bitmap, width, height, 24, rows)) {
        return false;
    }
    Bytes file;
    file.push_back('B');
    file.push_back('M');
    // A 2 x 2 bitmap has two rows of 8 bytes, so the file is 14 + 40 + 16 = 70 bytes long and its
    // pixels start at offset 54.
    PutU32(file, 14 + 40 + rows.size());
    PutU32(file, 0);
    PutU32(file, 14 + 40);
    PutInfoHeader(file, width, height, 24, rows.size());
    file.insert(file.end(), rows.begin(), rows.end());
    return WriteAll(path, file);
}

bool SaveIcon(HICON icon, int width, int height, const std::string& path) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        return false;
    }
    // GetIconInfo hands over copies that the caller must delete, so both are wrapped before the
    // first return that could leak them.
    GdiObject<HBITMAP> color(info.hbmColor);
    GdiObject<HBITMAP> mask(info.hbmMask);
    Bytes xorRows;
    Bytes andRows;
    // An icon without a colour bitmap, which is a monochrome one, is reported as a failure.
    if (!color || !ReadRows(color.get(), width, height, 32, xorRows) ||
        !ReadRows(mask.get(), width, height, 1, andRows)) {
        return false;
    }
    // Icons without alpha: make the pixels opaque where the mask shows them.
    bool anyAlpha = false;
    // Pixels are four bytes with alpha last, hence the start at 3 and the step of 4. A single
    // nonzero alpha is enough to leave all values as they are.
    for (std::size_t i = 3; i < xorRows.size(); i += 4) {
        anyAlpha |= xorRows[i] != 0;
    }
    if (!anyAlpha) {
        for (std::size_t i = 3; i < xorRows.size(); i += 4) {
            xorRows[i] = 0xFF;
        }
    }
    const std::size_t imageSize = 40 + xorRows.size() + andRows.size();
    Bytes file;
    PutU16(file, 0);
    PutU16(file, 1);
    PutU16(file, 1);
    // The directory entry has one byte for each side, and 0 stands for 256 there; a side of 32 is
    // written as 32.
    file.push_back(static_cast<unsigned char>(width >= 256 ? 0 : width));
    file.push_back(static_cast<unsigned char>(height >= 256 ? 0 : height));
    file.push_back(0);
    file.push_back(0);
    PutU16(file, 1);
    PutU16(file, 32);
    PutU32(file, imageSize);
    // The image follows the 6-byte header and the single 16-byte entry, so it starts at offset 22.
    PutU32(file, 6 + 16);
    // The height covers colour and mask rows together. A 32 x 32 icon states 64, with 4096 bytes
    // of colour and 128 of mask, and 4264 bytes in all with the header.
    PutInfoHeader(file, width, height * 2, 32, xorRows.size() + andRows.size());
    file.insert(file.end(), xorRows.begin(), xorRows.end());
    file.insert(file.end(), andRows.begin(), andRows.end());
    return WriteAll(path, file);
}

}  // namespace

bool Picture::Save(const std::string& path) const {
    switch (Type()) {
        case PictureType::Bitmap:
            return SaveBitmap(Bitmap(), WidthPixels(), HeightPixels(), path);
        case PictureType::Icon:
            return SaveIcon(Icon(), WidthPixels(), HeightPixels(), path);
        default:
            return false;
    }
}

bool Picture::CopyToClipboard(HWND owner) const {
    // The type is tested first, so the clipboard is not opened for an icon or an empty picture.
    if (Type() != PictureType::Bitmap || !OpenClipboard(owner)) {
        return false;
    }
    // The old contents go before the copy is made, so a failure further down leaves the clipboard
    // empty.
    EmptyClipboard();
    // The clipboard takes its own copy; this picture keeps its bitmap.
    HANDLE copy = CopyImage(Bitmap(), IMAGE_BITMAP, 0, 0, 0);
    const bool ok = copy && SetClipboardData(CF_BITMAP, copy);
    // Once SetClipboardData succeeds the system owns the copy and it must not be deleted here;
    // after a failure it is still ours to free.
    if (!ok && copy) {
        DeleteObject(copy);
    }
    CloseClipboard();
    return ok;
}

}  // namespace forms
