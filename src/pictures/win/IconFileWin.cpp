/*
 * Moves icon images between their stored bytes and GDI. LayoutOf checks an image's header against
 * the bytes held and finds its colour rows and mask; filling and drawing both start from it and do
 * nothing when it refuses. SetIconFromBitmap writes the two parts through DIB sections, and
 * DrawImageCore turns either into a bitmap, to draw or for IconHandle to build an icon from.
 * LoadIconFromEXE stands apart: it gathers a group's directory and images from a program file and
 * hands them to the icon together at the end.
 */
#include "pictures/win/IconFileWin.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "base/ByteReader.h"
#include "forms/Gdi.h"
#include "pictures/IconErrors.h"

namespace pictures {
namespace {

// The largest side an image may have for us to make bitmaps of it.
constexpr std::int32_t kMaxImageSide = 1024;

// BITMAPINFO with room for a full colour table.
struct InfoWithTable {
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
    // The cast works because the header comes first with the colours straight after it, as in
    // BITMAPINFO.
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
};

// What the image's own header says, checked against the bytes the image holds.
struct ImageLayout {
    InfoWithTable info;  // the image's header with the height halved, and its colour table
    // Both offsets count from the start of the image's bytes; the mask follows the colour rows
    // directly.
    std::size_t bitsOffset = 0;
    std::size_t colourBytes = 0;
    std::size_t maskOffset = 0;
    std::size_t maskBytes = 0;
    int width = 0;
    int height = 0;
};

std::optional<ImageLayout> LayoutOf(const cFileIcon& icon, long index) {
    const auto image = icon.ImageBytesView(index);
    base::ByteReader r(image);
    ImageLayout l;
    BITMAPINFOHEADER& h = l.info.header;
    h.biSize = r.U32Le();
    h.biWidth = r.I32Le();
    // The stored height covers the colour rows and the mask together, so an icon 32 high says 64.
    const std::int32_t doubled = r.I32Le();
    h.biPlanes = r.U16Le();
    h.biBitCount = r.U16Le();
    h.biCompression = r.U32Le();
    if (!r.Ok() || h.biSize != kBitmapInfoHeaderSize || h.biCompression != BI_RGB)
        return std::nullopt;
    // Requiring more than 1 refuses negative heights and also 1, which would halve to 0.
    if (h.biWidth <= 0 || h.biWidth > kMaxImageSide || doubled <= 1 ||
        doubled / 2 > kMaxImageSide) {
        return std::nullopt;
    }
    const int bits = h.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return std::nullopt;
    h.biPlanes = 1;
    h.biHeight = doubled / 2;
    l.width = h.biWidth;
    l.height = h.biHeight;
    const std::size_t entries = icon.GetPaletteEntryCount(index);
    // The table has 256 places, so this bounds the copy into it below.
    if (entries > 256) return std::nullopt;
    h.biClrUsed = static_cast<DWORD>(entries);
    h.biSizeImage = 0;
    l.bitsOffset = icon.GetBitsOffset(index);
    // A 32 x 32 image of 4 bits has 16-byte colour rows, 512 bytes in all, and 4-byte mask rows,
    // 128 bytes. With its bits at 104, the mask starts at 616 and the image must hold at least 744
    // bytes.
    l.colourBytes = l.height * cFileIcon::GetScanLineBytes(std::uint64_t(l.width) * bits);
    l.maskOffset = l.bitsOffset + l.colourBytes;
    l.maskBytes = l.height * cFileIcon::GetScanLineBytes(l.width);
    if (l.maskOffset + l.maskBytes > image.size()) return std::nullopt;
    std::memcpy(l.info.colours, image.data() + kBitmapInfoHeaderSize, entries * sizeof(RGBQUAD));
    return l;
}

InfoWithTable MonoInfo(int width, int height) {
    InfoWithTable info;
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    info.header.biHeight = height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    // Entry 0 stays black from the initialisation. With 1 as white, GDI carries mask bits over
    // unchanged between this and a one-bit bitmap.
    info.colours[1] = RGBQUAD{255, 255, 255, 0};
    return info;
}

// Copies the bits of a DIB section into the image.
void CopySectionBits(HBITMAP section, const void* bits, std::span<std::uint8_t> to,
                     std::size_t bytes) {
    if (!section || !bits) return;
    // GDI may still hold drawing calls back; the section's memory is only up to date after the
    // flush.
    GdiFlush();
    std::memcpy(to.data(), bits, std::min(bytes, to.size()));
}

[[noreturn]] void Raise(int n, const char* text) {
    // Always throws, which is why the failing cases of the switch in LoadIconFromEXE need no
    // break.
    RaiseClassError(kIconClassName, ObjectError(n), text);
}

// Frees the module on every way out of LoadIconFromEXE, the raised errors included. Copying is off
// because two guards would free it twice.
class LibraryGuard {
   public:
    explicit LibraryGuard(HMODULE m) : module_(m) {}
    ~LibraryGuard() {
        if (module_) FreeLibrary(module_);
    }
    LibraryGuard(const LibraryGuard&) = delete;
    LibraryGuard& operator=(const LibraryGuard&) = delete;
    HMODULE get() const { return module_; }

   private:
    HMODULE module_;
};

enum class ResourceRead { Ok, NotFound, NotLoaded, NotLocked };

ResourceRead ReadResource(HMODULE module, const char* name, LPCSTR type, base::ByteView& out) {
    HRSRC found = FindResourceA(module, name, type);
    if (!found) return ResourceRead::NotFound;
    HGLOBAL loaded = LoadResource(module, found);
    if (!loaded) return ResourceRead::NotLoaded;
    const void* data = LockResource(loaded);
    if (!data) return ResourceRead::NotLocked;
    // A view into the module's own memory, valid only while the library stays loaded; `out` is
    // left alone on failure.
    out = base::ByteView(static_cast<const std::uint8_t*>(data), SizeofResource(module, found));
    return ResourceRead::Ok;
}

}  // namespace

void SetIconFromBitmap(cFileIcon& icon, HDC dc, long index, long x, long y,
                       bool /*useTransparentColour*/, long transparentColour, HDC maskDc) {
    // Only the colour rows and the mask of the image are rewritten. Its size, bit depth and colour
    // table stay, and the new picture is converted to fit them.
    auto layout = LayoutOf(icon, index);
    if (!layout || !dc) return;
    ImageLayout& l = *layout;
    const int w = l.width, h = l.height;
    if (transparentColour == kTransparentFromCorner)
        transparentColour = static_cast<long>(GetPixel(dc, x, y));

    // Working mask: 0 where the picture is transparent, 1 elsewhere.
    forms::GdiObject<HBITMAP> workMask(CreateBitmap(w, h, 1, 1, nullptr));
    forms::MemoryDc maskMem(CreateCompatibleDC(dc));
    if (!workMask || !maskMem.get()) return;
    // Declared after the bitmap and the DC so that it is destroyed before them: GDI does not
    // delete a bitmap that is still selected.
    forms::SelectGuard keepMask(maskMem.get(), workMask.get());
    if (!maskDc) {
        // Copying colour to one bit gives 1 for pixels of the source DC's background colour and 0
        // for the rest; NOTSRCCOPY turns that round. The DC belongs to the caller, so its
        // background colour is put back.
        const COLORREF before = SetBkColor(dc, static_cast<COLORREF>(transparentColour));
        BitBlt(maskMem.get(), 0, 0, w, h, dc, x, y, NOTSRCCOPY);
        SetBkColor(dc, before);
    } else {
        BitBlt(maskMem.get(), 0, 0, w, h, maskDc, x, y, SRCCOPY);
    }

    // The colour picture, black wherever the mask is 0.
    forms::GdiObject<HBITMAP> colour(CreateCompatibleBitmap(dc, w, h));
    forms::MemoryDc colourMem(CreateCompatibleDC(dc));
    if (!colour || !colourMem.get()) return;
    forms::SelectGuard keepColour(colourMem.get(), colour.get());
    BitBlt(colourMem.get(), 0, 0, w, h, dc, x, y, SRCCOPY);
    // A new DC has black text on a white background, so mask zeros expand to black and wipe the
    // pixel, while ones expand to white and keep it.
    BitBlt(colourMem.get(), 0, 0, w, h, maskMem.get(), 0, 0, SRCAND);

    const auto image = icon.MutableImageBytes(index);
    forms::MemoryDc sectionMem(CreateCompatibleDC(dc));
    if (!sectionMem.get()) return;
    void* bits = nullptr;
    forms::GdiObject<HBITMAP> section(
        CreateDIBSection(dc, l.info.get(), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (section) {
        // One DC serves both sections in turn; the guard's scope ends before the mask section is
        // selected.
        forms::SelectGuard keep(sectionMem.get(), section.get());
        BitBlt(sectionMem.get(), 0, 0, w, h, colourMem.get(), 0, 0, SRCCOPY);
        CopySectionBits(section.get(), bits, image.subspan(l.bitsOffset), l.colourBytes);
    }
    InfoWithTable mono = MonoInfo(w, h);
    void* maskBits = nullptr;
    forms::GdiObject<HBITMAP> maskSection(
        CreateDIBSection(dc, mono.get(), DIB_RGB_COLORS, &maskBits, nullptr, 0));
    if (maskSection) {
        forms::SelectGuard keep(sectionMem.get(), maskSection.get());
        // The stored mask has 1 for transparent, the reverse of the working mask: a row of eight
        // pixels with the first two transparent is 3F in the working mask and C0 in the icon.
        BitBlt(sectionMem.get(), 0, 0, w, h, maskMem.get(), 0, 0, NOTSRCCOPY);
        CopySectionBits(maskSection.get(), maskBits, image.subspan(l.maskOffset), l.maskBytes);
    }
}

namespace {

// The colour image (type 0) or the mask as a bitmap of the directory's size; drawn to `dc` when
// asked; returned when kept, else deleted.
HBITMAP DrawImageCore(const cFileIcon& icon, HDC dc, long index, long type, bool draw, long x,
                      long y, long width, long height, DWORD rop, bool keep) {
    auto layout = LayoutOf(icon, index);
    if (!layout || !dc) return nullptr;
    ImageLayout& l = *layout;
    // The bitmap takes its size from the directory, the bits theirs from the image header, and
    // nothing is scaled between the two. The minimum of 1 keeps a directory size of 0 from asking
    // for an empty bitmap.
    const int w = std::max(1, static_cast<int>(icon.ImageWidth(index)));
    const int h = std::max(1, static_cast<int>(icon.ImageHeight(index)));
    const auto image = icon.ImageBytesView(index);
    // The mask is made with one bit a pixel whatever `dc` is, as IconHandle needs for the icon's
    // mask.
    forms::GdiObject<HBITMAP> bitmap(type == 0 ? CreateCompatibleBitmap(dc, w, h)
                                               : CreateBitmap(w, h, 1, 1, nullptr));
    forms::MemoryDc mem(CreateCompatibleDC(dc));
    if (!bitmap || !mem.get()) return nullptr;
    {
        // The inner block ends the selection before the bitmap is given to the caller or deleted.
        forms::SelectGuard select(mem.get(), bitmap.get());
        if (type == 0) {
            SetDIBitsToDevice(mem.get(), 0, 0, l.width, l.height, 0, 0, 0, l.height,
                              image.data() + l.bitsOffset, l.info.get(), DIB_RGB_COLORS);
        } else {
            InfoWithTable mono = MonoInfo(l.width, l.height);
            SetDIBitsToDevice(mem.get(), 0, 0, l.width, l.height, 0, 0, 0, l.height,
                              image.data() + l.maskOffset, mono.get(), DIB_RGB_COLORS);
        }
        if (draw) {
            if (width == 0 && height == 0) {
                BitBlt(dc, x, y, w, h, mem.get(), 0, 0, rop);
            } else {
                // A single 0 means the bitmap's own size in that direction: width 64 and height 0
                // draw a 32 x 32 image as 64 x 32.
                StretchBlt(dc, x, y, width ? width : w, height ? height : h, mem.get(), 0, 0, w, h,
                           rop);
            }
        }
    }
    // Null is also the result of a successful draw without `keep`, so it tells DrawIconImage
    // nothing about failure.
    return keep ? bitmap.Release() : nullptr;
}

}  // namespace

void DrawIconImage(const cFileIcon& icon, HDC dc, long index, long type, long x, long y, long width,
                   long height, DWORD rasterOp) {
    DrawImageCore(icon, dc, index, type, true, x, y, width, height, rasterOp, false);
}

HICON IconHandle(const cFileIcon& icon, HDC dc, long index) {
    forms::GdiObject<HBITMAP> colour(
        DrawImageCore(icon, dc, index, 0, false, 0, 0, 0, 0, SRCCOPY, true));
    forms::GdiObject<HBITMAP> mask(
        DrawImageCore(icon, dc, index, 1, false, 0, 0, 0, 0, SRCCOPY, true));
    if (!colour || !mask) return nullptr;
    ICONINFO info{TRUE, 0, 0, mask.get(), colour.get()};
    // The system copies both bitmaps into the icon, so the guards may delete them on return.
    return CreateIconIndirect(&info);
}

forms::Picture IconPicture(const cFileIcon& icon, HDC dc, long index) {
    return forms::Picture::FromIcon(IconHandle(icon, dc, index));
}

bool LoadIconFromEXE(cFileIcon& icon, const std::string& file, long id, const std::string& name) {
    // The icon is given empty contents before anything can fail, so an error or a false result
    // does not leave the former images in place.
    icon.InitFromClone(file, {}, {}, {}, {});
    LibraryGuard library(LoadLibraryExA(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!library.get()) Raise(1054, "Can't load library.");
    // Resource functions read a name such as "#32" as the number 32, so one string serves both
    // ways of searching.
    const std::string groupName = id != 0 ? "#" + std::to_string(id) : name;
    const IconResourceId resourceId = id != 0 ? IconResourceId{id} : IconResourceId{name};
    base::ByteView group;
    switch (ReadResource(library.get(), groupName.c_str(), MAKEINTRESOURCEA(14), group)) {
        case ResourceRead::NotFound:
            Raise(1055, "Can't find resource.");
        case ResourceRead::NotLoaded:
            Raise(1056, "Can't load resource.");
        case ResourceRead::NotLocked:
            Raise(1056, "Can't lock resource.");
        case ResourceRead::Ok:
            break;
    }
    base::ByteReader r(group);
    IconHeader header;
    header.reserved = r.U16Le();
    header.type = r.U16Le();
    header.count = r.U16Le();
    if (!r.Ok() || header.count < 1) return false;
    std::vector<IconDirEntry> entries;
    std::vector<std::uint16_t> ids;
    // A group lists resource numbers where an icon file has offsets, so offsets are worked out as
    // if the images followed the directory. With a 6-byte header and 16-byte entries, the first of
    // two images starts at 38; if it has 744 bytes, the second starts at 782.
    std::uint32_t offset =
        static_cast<std::uint32_t>(kIconHeaderSize + kIconDirEntrySize * header.count);
    for (std::uint16_t i = 0; i < header.count; ++i) {
        IconDirEntry e = ReadIconDirEntryHead(r);
        ids.push_back(r.U16Le());
        e.imageOffset = offset;
        offset += e.bytesInRes;
        entries.push_back(e);
    }
    // One check after the loop is enough, because nothing read from a short group is used before
    // it.
    if (!r.Ok())
        Raise(1057, "Failed to read bitmap bits from resource.");  // the group is cut short
    std::vector<std::vector<std::uint8_t>> images;
    bool failed = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        base::ByteView data;
        const std::string iconName = "#" + std::to_string(ids[i]);
        if (ReadResource(library.get(), iconName.c_str(), MAKEINTRESOURCEA(3), data) !=
            ResourceRead::Ok) {
            failed = true;
            break;
        }
        // The sizes must agree, since the offsets above were added up from the directory's
        // figures.
        if (data.empty() || data.size() != entries[i].bytesInRes) {
            failed = true;
            images.emplace_back();
            continue;
        }
        // Copied, because the view ends when the library is freed on return.
        images.emplace_back(data.begin(), data.end());
    }
    if (failed) Raise(1057, "Failed to read bitmap bits from resource.");
    icon.InitFromClone(file, resourceId, header, std::move(entries), std::move(images));
    return true;
}

}  // namespace pictures
