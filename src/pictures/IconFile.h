#pragma once
// The in-memory model of an icon file (cFileIcon): a directory of images, each held as the
// exact bytes the file holds (bitmap header, colour table, colour bits, mask).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/ByteReader.h"

namespace pictures {

constexpr std::size_t kIconHeaderSize = 6;
constexpr std::size_t kIconDirEntrySize = 16;
constexpr std::size_t kBitmapInfoHeaderSize = 40;
constexpr std::uint16_t kIconTypeIcon = 1;
// Files larger than this are not read as icons; no image may be larger either.
constexpr std::uint64_t kIconMaxFileBytes = 64ull * 1024 * 1024;
constexpr const char* kIconClassName = "cFileIcon";

struct IconDirEntry {
    std::uint8_t width = 0;
    std::uint8_t height = 0;
    std::uint8_t colorCount = 0;
    std::uint8_t reserved = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t bytesInRes = 0;
    std::uint32_t imageOffset = 0;
};

struct IconHeader {
    std::uint16_t reserved = 0;
    std::uint16_t type = 0;
    std::uint16_t count = 0;
};

// Empty, or the number or the name under which an icon group resource was found.
using IconResourceId = std::variant<std::monostate, long, std::string>;

enum class IconParse { Loaded, NotAnIcon, DirectoryCorrupt, ImagesCorrupt };

class cFileIcon {
   public:
    // Tests a file without loading it; see IsIconDirectory.
    static bool IsAnIconFile(const std::string& file);

    const std::string& FileName() const { return fileName_; }
    const IconResourceId& ResourceID() const { return resourceId_; }
    const IconHeader& Header() const { return header_; }

    long ImageCount() const { return header_.count; }
    long ImageWidth(long index) const { return Entry(index).width; }
    long ImageHeight(long index) const { return Entry(index).height; }
    long ImageColourCount(long index) const;  // 2 to the bits per pixel of the image's header
    long ImageSize(long index) const { return static_cast<long>(Entry(index).bytesInRes); }

    long AddImage(long width, long height, long colourCount);
    long RemoveImage(long index);

    bool LoadIcon(const std::string& file);
    bool SaveIcon(const std::string& fileName);
    // The bytes SaveIcon writes, with the offsets it sets.
    std::vector<std::uint8_t> FileBytes() const;

    // Colour table of an image of up to 8 bits per pixel: 4 bytes per entry, 2^bits entries.
    std::size_t PaletteBytes(long index) const;
    void GetPalette(long index, std::span<std::uint8_t> out) const;
    void SetPalette(long index, std::span<const std::uint8_t> in);

    void CloneTo(cFileIcon& other) const;
    void InitFromClone(std::string fileName, IconResourceId resourceId, IconHeader header,
                       std::vector<IconDirEntry> entries,
                       std::vector<std::vector<std::uint8_t>> images);

    // Layout of one image's bytes.
    static std::uint64_t GetScanLineBytes(std::uint64_t bits) { return ((bits + 31) / 32) * 4; }
    const IconDirEntry& Entry(long index) const;
    std::span<const std::uint8_t> ImageBytesView(long index) const;
    std::span<std::uint8_t> MutableImageBytes(long index);
    std::size_t GetPaletteEntryCount(long index) const;
    std::size_t GetBitsOffset(long index) const;
    std::uint64_t ColourBitsSize(long index) const;  // height x colour row bytes
    std::uint64_t MaskOffset(long index) const;
    std::uint64_t MaskSize(long index) const;  // height x mask row bytes

    // Replaces the contents with a parsed icon file; the state afterwards is empty unless Loaded.
    IconParse LoadFromBytes(base::ByteView file);

   private:
    void Reset(std::string fileName);
    void CheckIndex(long index) const;
    std::uint16_t ImageBitCount(long index) const;  // from the image's own header

    std::string fileName_;
    IconResourceId resourceId_;
    IconHeader header_;
    std::vector<IconDirEntry> entries_;
    std::vector<std::vector<std::uint8_t>> images_;
};

// The header and directory of an icon file say it is one: reserved 0, type 1, 1 to 256 images,
// and every entry's image (larger than 16 bytes, after the first 16 bytes) lies within the file.
bool IsIconDirectory(base::ByteView headerAndDirectory, std::uint64_t fileLength);

// The fields an icon file's directory entry shares with a resource's group entry, up to the
// image size; the caller reads what follows (a file offset, or a resource id).
IconDirEntry ReadIconDirEntryHead(base::ByteReader& r);
IconDirEntry ReadIconDirEntry(base::ByteReader& r);
void AppendIconDirEntry(std::vector<std::uint8_t>& out, const IconDirEntry& e);

}  // namespace pictures
