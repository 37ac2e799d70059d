/*
 * Parses, edits and writes icons held as two parallel vectors, directory entries and raw image
 * bytes, with the header's count kept in step. Loading checks the header, the directory and each
 * image's range, and stores the result only when all of them pass. Adding and removing images
 * shift the file offsets, and saving recomputes them from the sizes before writing header, entries
 * and images in that order. Image numbers start at 1. Some sizes come from the directory entry and
 * others from the image's own bitmap header, so the two have to agree.
 */
#include "pictures/IconFile.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "base/BinaryFile.h"
#include "base/Checked.h"
#include "pictures/IconErrors.h"

namespace pictures {
namespace {

// Bounds how much IsAnIconFile reads; LoadFromBytes accepts larger counts.
constexpr std::uint16_t kMaxProbeImages = 256;
// An image's size and offset must both be greater than this; 16 itself is refused.
constexpr std::uint32_t kMinProbeField = 16;

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// Overwrites in place without a range check: the caller provides at least at + 4 bytes.
void PokeU32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

void PokeU16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t v) {
    bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A count not listed here falls to 24 bits, which has no colour table.
std::uint16_t BitsForColours(long colours) {
    switch (colours) {
        case 2:
            return 1;
        case 16:
            return 4;
        case 256:
            return 8;
        default:
            return 24;
    }
}

[[noreturn]] void Raise(int n, std::string description) {
    RaiseClassError(kIconClassName, ObjectError(n), std::move(description));
}

// Reads up to kIconMaxFileBytes of a file; nothing when it does not open.
std::optional<std::vector<std::uint8_t>> ReadHead(const std::string& path, std::size_t limit) {
    base::BinaryFile file;
    if (!file.Open(path, base::BinaryFile::Mode::Read)) return std::nullopt;
    // The buffer is the smaller of the file's length and `limit`, so probing a large file reads
    // only its directory part.
    const std::uint64_t length = file.Length();
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>(length, limit)));
    file.Read(1, bytes);
    return bytes;
}

}  // namespace

// Takes the 12 bytes before the image offset; ReadIconDirEntry adds the offset's 4. The reader
// must stand at the start of an entry.
IconDirEntry ReadIconDirEntryHead(base::ByteReader& r) {
    IconDirEntry e;
    e.width = r.U8();
    e.height = r.U8();
    e.colorCount = r.U8();
    e.reserved = r.U8();
    e.planes = r.U16Le();
    e.bitCount = r.U16Le();
    e.bytesInRes = r.U32Le();
    return e;
}

IconDirEntry ReadIconDirEntry(base::ByteReader& r) {
    IconDirEntry e = ReadIconDirEntryHead(r);
    e.imageOffset = r.U32Le();
    return e;
}

// Keeps the field order of ReadIconDirEntry, 16 bytes in all, so that written entries read back
// the same.
void AppendIconDirEntry(std::vector<std::uint8_t>& out, const IconDirEntry& e) {
    out.push_back(e.width);
    out.push_back(e.height);
    out.push_back(e.colorCount);
    out.push_back(e.reserved);
    PutU16(out, e.planes);
    PutU16(out, e.bitCount);
    PutU32(out, e.bytesInRes);
    PutU32(out, e.imageOffset);
}

// `bytes` may be just the head of the file, so image ranges are tested against `fileLength` and
// not against the size of `bytes`.
bool IsIconDirectory(base::ByteView bytes, std::uint64_t fileLength) {
    base::ByteReader r(bytes);
    const std::uint16_t reserved = r.U16Le();
    const std::uint16_t type = r.U16Le();
    const std::uint16_t count = r.U16Le();
    if (!r.Ok() || reserved != 0 || type != kIconTypeIcon || count < 1 || count > kMaxProbeImages) {
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        const IconDirEntry e = ReadIconDirEntry(r);
        if (!r.Ok()) return false;
        // Added in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and
        // seem to fit.
        const bool fits = std::uint64_t{e.imageOffset} + e.bytesInRes <= fileLength;
        if (e.bytesInRes <= kMinProbeField || e.imageOffset <= kMinProbeField || !fits)
            return false;
    }
    return true;
}

bool cFileIcon::IsAnIconFile(const std::string& file) {
    const auto length = base::FileLength(file);
    const auto head = ReadHead(file, kIconHeaderSize + kIconDirEntrySize * kMaxProbeImages);
    return length && head && IsIconDirectory(*head, *length);
}

// Takes the name by value, so LoadFromBytes can pass fileName_ itself and keep it through the
// reset.
void cFileIcon::Reset(std::string fileName) {
    fileName_ = std::move(fileName);
    resourceId_ = std::monostate{};
    header_ = IconHeader{};
    entries_.clear();
    images_.clear();
}

void cFileIcon::CheckIndex(long index) const {
    if (index < 1 || index > ImageCount()) {
        RaiseClassError(kIconClassName, kErrSubscriptOutOfRange, "Subscript out of range");
    }
}

const IconDirEntry& cFileIcon::Entry(long index) const {
    CheckIndex(index);
    return entries_[static_cast<std::size_t>(index - 1)];
}

// The span borrows the stored bytes: removing this image or loading another icon leaves it
// dangling.
std::span<const std::uint8_t> cFileIcon::ImageBytesView(long index) const {
    CheckIndex(index);
    return images_[static_cast<std::size_t>(index - 1)];
}

std::span<std::uint8_t> cFileIcon::MutableImageBytes(long index) {
    CheckIndex(index);
    return images_[static_cast<std::size_t>(index - 1)];
}

std::uint16_t cFileIcon::ImageBitCount(long index) const {
    base::ByteReader r(ImageBytesView(index));
    return r.At(14).U16Le();  // biBitCount; 0 for an image too short to hold it
}

long cFileIcon::ImageColourCount(long index) const {
    const std::uint16_t bits = ImageBitCount(index);
    // 8 bits give 256 and 24 give 16777216. A 32-bit image gives 0, since the shift would not fit
    // a 32-bit long.
    return bits < 31 ? (1L << bits) : 0;
}

std::size_t cFileIcon::GetPaletteEntryCount(long index) const {
    base::ByteReader r(ImageBytesView(index));
    const std::uint32_t used = r.At(32).U32Le();  // biClrUsed
    // A count stated in the header wins over the one implied by the bit depth.
    if (used != 0) return used;
    switch (ImageBitCount(index)) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

std::size_t cFileIcon::GetBitsOffset(long index) const {
    // The cap keeps a huge stated count from overflowing the product where size_t has 32 bits. A
    // 4-bit image with its 16 implied entries starts its pixels at 40 + 64 = 104.
    return kBitmapInfoHeaderSize + 4 * std::min<std::size_t>(GetPaletteEntryCount(index), 1u << 24);
}

// Works from the directory entry, while GetBitsOffset works from the image's own header;
// MaskOffset adds the two. For 32 x 32 at 4 bits and one plane, 32 rows of 16 bytes make 512.
std::uint64_t cFileIcon::ColourBitsSize(long index) const {
    const IconDirEntry& e = Entry(index);
    return e.height * GetScanLineBytes(std::uint64_t{e.width} * e.bitCount * e.planes);
}

std::uint64_t cFileIcon::MaskOffset(long index) const {
    return GetBitsOffset(index) + ColourBitsSize(index);
}

// The mask has one bit per pixel whatever the colour depth.
std::uint64_t cFileIcon::MaskSize(long index) const {
    const IconDirEntry& e = Entry(index);
    return e.height * GetScanLineBytes(e.width);
}

// Appends a blank image with its bitmap header filled in. The checks raise before the entry and
// image vectors change, so a refused size or duplicate adds nothing.
long cFileIcon::AddImage(long width, long height, long colourCount) {
    header_.type = kIconTypeIcon;
    // The directory stores each side in one byte.
    if (width < 0 || width > 255 || height < 0 || height > 255) {
        RaiseClassError(kIconClassName, kErrOverflow, "Overflow");
    }
    for (long i = 1; i <= ImageCount(); ++i) {
        if (ImageHeight(i) == height && ImageWidth(i) == width &&
            ImageColourCount(i) == colourCount) {
            Raise(1049, "Icon already exists.");
        }
    }
    IconDirEntry e;
    e.width = static_cast<std::uint8_t>(width);
    e.height = static_cast<std::uint8_t>(height);
    e.bitCount = BitsForColours(colourCount);
    // 256 does not fit the byte, so it is stored as 0, as are the counts without a table.
    e.colorCount =
        static_cast<std::uint8_t>(colourCount == 2 || colourCount == 16 ? colourCount : 0);
    e.planes = 1;
    const std::size_t tableBytes = e.bitCount <= 8 ? 4u << e.bitCount : 0;
    // Header, colour table, colour rows, then mask rows: 32 x 32 with 16 colours takes 40 + 64 +
    // 512 + 128 = 744 bytes.
    const auto size = static_cast<std::size_t>(
        kBitmapInfoHeaderSize + tableBytes +
        height * GetScanLineBytes(static_cast<std::uint64_t>(width) * e.bitCount) +
        height * GetScanLineBytes(static_cast<std::uint64_t>(width)));
    e.bytesInRes = static_cast<std::uint32_t>(size);
    if (entries_.empty()) {
        e.imageOffset = kIconHeaderSize + kIconDirEntrySize;
    } else {
        // The new directory entry pushes the existing images back by its own size. This has to
        // come before the new offset is taken from the last entry: an image of 744 bytes at 22
        // moves to 38, and the new one starts at 782.
        for (IconDirEntry& other : entries_) other.imageOffset += kIconDirEntrySize;
        e.imageOffset = entries_.back().imageOffset + entries_.back().bytesInRes;
    }
    std::vector<std::uint8_t> image(size, 0);
    PokeU32(image, 0, kBitmapInfoHeaderSize);
    PokeU32(image, 4, static_cast<std::uint32_t>(width));
    // The height field covers the colour rows and the mask rows, hence twice the icon's height.
    PokeU32(image, 8, static_cast<std::uint32_t>(2 * height));
    PokeU16(image, 12, 1);
    PokeU16(image, 14, e.bitCount);
    // Makes the second of the two colours white; the first stays black and the fourth byte of the
    // entry stays 0.
    if (e.bitCount == 1) std::fill_n(image.begin() + kBitmapInfoHeaderSize + 4, 3, 0xFF);
    entries_.push_back(e);
    images_.push_back(std::move(image));
    ++header_.count;
    return 0;
}

long cFileIcon::RemoveImage(long index) {
    // With at most one image the icon is simply emptied: no offsets are left to adjust, and
    // `index` is not consulted.
    if (ImageCount() <= 1) {
        header_.count = 0;
        entries_.clear();
        images_.clear();
        return 0;
    }
    CheckIndex(index);
    const auto at = static_cast<std::size_t>(index - 1);
    const std::uint32_t removed = entries_[at].bytesInRes;
    // Closes the gap in the image data first; the loop below then takes off the lost directory
    // entry for the images that remain. With images at 38 and 782, removing the first (744 bytes)
    // brings the second to 38 and then to 22.
    for (std::size_t i = at + 1; i < entries_.size(); ++i) entries_[i].imageOffset -= removed;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
    images_.erase(images_.begin() + static_cast<std::ptrdiff_t>(at));
    --header_.count;
    for (IconDirEntry& e : entries_) e.imageOffset -= kIconDirEntrySize;
    return 0;
}

IconParse cFileIcon::LoadFromBytes(base::ByteView file) {
    // Clears the old icon before parsing, so a failed load leaves it empty with its name kept.
    Reset(fileName_);
    base::ByteReader r(file);
    IconHeader h;
    h.reserved = r.U16Le();
    h.type = r.U16Le();
    h.count = r.U16Le();
    if (!r.Ok() || h.reserved != 0 || h.type != kIconTypeIcon || h.count < 1) {
        return IconParse::NotAnIcon;
    }
    std::vector<IconDirEntry> entries;
    for (std::uint16_t i = 0; i < h.count; ++i) entries.push_back(ReadIconDirEntry(r));
    if (!r.Ok()) return IconParse::DirectoryCorrupt;
    std::vector<std::vector<std::uint8_t>> images;
    std::uint64_t total = 0;
    for (const IconDirEntry& e : entries) {
        // Entries may overlap in the file, so their sizes can add up to more than its length; the
        // running total limits what is copied.
        total += e.bytesInRes;
        if (total > kIconMaxFileBytes) return IconParse::ImagesCorrupt;
        // The image must really be in the file before anything is allocated for it.
        if (!base::RangeFits<std::uint64_t>(e.imageOffset, e.bytesInRes, file.size())) {
            return IconParse::ImagesCorrupt;
        }
        const base::ByteView bytes = file.subspan(e.imageOffset, e.bytesInRes);
        images.emplace_back(bytes.begin(), bytes.end());
    }
    // Members are assigned only here, after the last check, so no partly read icon is stored.
    header_ = h;
    entries_ = std::move(entries);
    images_ = std::move(images);
    return IconParse::Loaded;
}

bool cFileIcon::LoadIcon(const std::string& file) {
    Reset(file);
    // A longer file is cut at the limit, and an image reaching past the cut is then reported as
    // corrupt.
    const auto bytes = ReadHead(file, kIconMaxFileBytes);
    if (!bytes) return false;
    // A file that is not an icon returns false, while a damaged icon raises an error, so callers
    // must handle both.
    switch (LoadFromBytes(*bytes)) {
        case IconParse::Loaded:
            return true;
        case IconParse::NotAnIcon:
            return false;
        case IconParse::DirectoryCorrupt:
            Raise(1050, "Failed to load icon: Icon Directory Array is Corrupt.");
        case IconParse::ImagesCorrupt:
            Raise(1050, "Failed to load icon: Icon Images Array is Corrupt.");
    }
    return false;
}

std::vector<std::uint8_t> cFileIcon::FileBytes() const {
    std::vector<std::uint8_t> out;
    PutU16(out, header_.reserved);
    PutU16(out, header_.type);
    PutU16(out, header_.count);
    std::uint32_t offset =
        static_cast<std::uint32_t>(kIconHeaderSize + kIconDirEntrySize * entries_.size());
    // Works on copies of the entries, which leaves the stored offsets alone. Images follow each
    // other without gaps, which holds only while each one has exactly bytesInRes bytes: two of 744
    // get offsets 38 and 782.
    for (IconDirEntry e : entries_) {
        e.imageOffset = offset;
        offset += e.bytesInRes;
        AppendIconDirEntry(out, e);
    }
    for (const auto& image : images_) out.insert(out.end(), image.begin(), image.end());
    return out;
}

bool cFileIcon::SaveIcon(const std::string& fileName) {
    // These two checks come before the file is opened for creation, so a refused save does not
    // touch the disk. An empty argument reuses the stored name.
    if (fileName_.empty() && fileName.empty()) Raise(1051, "No filename specified.");
    if (ImageCount() == 0) Raise(1052, "Icon contains no images.");
    if (!fileName.empty()) fileName_ = fileName;
    base::BinaryFile file;
    if (!file.Open(fileName_, base::BinaryFile::Mode::Create)) {
        Raise(1052, "Couldn't open file for writing.");
    }
    std::uint32_t offset =
        static_cast<std::uint32_t>(kIconHeaderSize + kIconDirEntrySize * entries_.size());
    // Gives the stored entries the same offsets that FileBytes writes, so the object matches the
    // file afterwards.
    for (IconDirEntry& e : entries_) {
        e.imageOffset = offset;
        offset += e.bytesInRes;
    }
    const std::vector<std::uint8_t> bytes = FileBytes();
    // The flush counts as part of the write, and the file is closed before an error is raised.
    const bool written = file.Write(1, bytes) && file.Flush();
    file.Close();
    if (!written) Raise(1053, "General failure writing icon.");
    return true;
}

std::size_t cFileIcon::PaletteBytes(long index) const {
    const std::uint16_t bits = Entry(index).bitCount;
    // Four bytes per colour: 1 bit gives 8 bytes, 4 bits 64 and 8 bits 1024; deeper images have no
    // table.
    return bits <= 8 ? std::size_t{4} << bits : 0;
}

void cFileIcon::GetPalette(long index, std::span<std::uint8_t> out) const {
    const auto image = ImageBytesView(index);
    const std::size_t wanted = std::min(PaletteBytes(index), out.size());
    if (image.size() <= kBitmapInfoHeaderSize) return;
    // Copies no more than the table, the caller's buffer and the image all hold; the rest of `out`
    // stays as it was.
    const std::size_t n = std::min(wanted, image.size() - kBitmapInfoHeaderSize);
    std::copy_n(image.begin() + kBitmapInfoHeaderSize, n, out.begin());
}

void cFileIcon::SetPalette(long index, std::span<const std::uint8_t> in) {
    const std::size_t wanted = std::min(PaletteBytes(index), in.size());
    // Writes into the stored image directly, with the same limits as GetPalette; entries past a
    // short `in` keep their colours.
    const auto image = MutableImageBytes(index);
    if (image.size() <= kBitmapInfoHeaderSize) return;
    const std::size_t n = std::min(wanted, image.size() - kBitmapInfoHeaderSize);
    std::copy_n(in.begin(), n, image.begin() + kBitmapInfoHeaderSize);
}

void cFileIcon::CloneTo(cFileIcon& other) const {
    // The vectors are passed by value, so the clone gets its own image bytes.
    other.InitFromClone(fileName_, resourceId_, header_, entries_, images_);
}

void cFileIcon::InitFromClone(std::string fileName, IconResourceId resourceId, IconHeader header,
                             std::vector<IconDirEntry> entries,
                             std::vector<std::vector<std::uint8_t>> images) {
    fileName_ = std::move(fileName);
    resourceId_ = std::move(resourceId);
    header_ = header;
    // Entries and images are paired by position, so the longer list is cut to the shorter.
    header_.count = static_cast<std::uint16_t>(std::min(entries.size(), images.size()));
    entries.resize(header_.count);
    images.resize(header_.count);
    // Each image holds exactly its entry's size of bytes (capped like a loaded one).
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].bytesInRes > kIconMaxFileBytes)
            entries[i].bytesInRes = static_cast<std::uint32_t>(images[i].size());
        // Restores the rule FileBytes relies on: an entry of 744 with 700 bytes gets 44 zeros, and
        // surplus bytes are dropped.
        images[i].resize(entries[i].bytesInRes, 0);
    }
    entries_ = std::move(entries);
    images_ = std::move(images);
}

}  // namespace pictures
