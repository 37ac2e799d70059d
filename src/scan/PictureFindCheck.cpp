#include "scan/PictureFindCheck.h"

#include <algorithm>
#include <array>
#include <new>
#include <span>
#include <vector>

#include "base/Text.h"
#include "scan/FileSystem.h"
#include "scan/PictureLookAhead.h"
#include "scan/ScanLosses.h"

namespace scan {
namespace {

// Sound finds pass the picture check by their name alone.
bool PassesByName(Format f) { return f == Format::MP3 || f == Format::WAV || f == Format::MID; }

// Formats whose finds are pictures: those the check loads, and those kept without it.
bool IsPictureFormat(Format f) { return IsCheckedPicture(f) || KeptUnchecked(f); }

bool IsPicture(ScanState& s, const std::string& path) {
    const std::string tail = PathTail(path);
    if (tail == "wav" || tail == "mid" || tail == "avi" || tail == "mp3" || tail == "xm") return true;
    return s.host.IsPicture(path);
}

// The same as CheckBytes for a stored find: nothing when it fails twice for want of memory.
std::optional<bool> CheckFile(ScanState& s, const std::string& path) {
    try {
        return IsPicture(s, path);
    } catch (const std::bad_alloc&) {
        DropPicturesAhead(s);
    }
    try {
        return IsPicture(s, path);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// A find too large to check in memory whose first bytes and size already refuse it: it is never
// written only to be deleted. Nothing when it is not refused, else whether it is refused for its
// size alone.
std::optional<bool> RefusedByHead(ScanState& s, const FindLayout& layout, Format f, std::int64_t from,
                                  std::int64_t length) {
    constexpr std::int64_t kHeadBytes = 64;
    std::vector<std::uint8_t> head(layout.head);
    head.resize(layout.head.size() + static_cast<std::size_t>(std::min(length, kHeadBytes)));
    s.source.Read(from, std::span<std::uint8_t>(head).subspan(layout.head.size()));
    const std::uint64_t size = layout.head.size() + static_cast<std::uint64_t>(length) + layout.tail.size();
    if (!s.host.RefusedByHead(head, size, f)) return std::nullopt;
    return s.host.PictureTooLarge(head, size, f);
}

// A find of a format kept without the check (PCX, IFF, EMF) that the loader would refuse for its
// size: told as too large to be checked. Asked of the whole find when it is checked in memory,
// else of its first bytes.
bool TooLargeUnchecked(ScanState& s, const FindLayout& layout, Format f, std::int64_t from, std::int64_t length) {
    if (!KeptUnchecked(f)) return false;
    constexpr std::int64_t kHeadBytes = 128;  // a PCX header, and the others' first fields
    const std::uint64_t size = WrittenSize(layout, length);
    if (length <= kMemoryCheckMost) return s.host.PictureTooLarge(FindBytes(s, layout, from, length), size, f);
    std::array<std::uint8_t, kHeadBytes> head{};
    s.source.Read(from, head);  // these finds have no head of their own
    return s.host.PictureTooLarge(head, size, f);
}

}  // namespace

bool NeedsPictureCheck(Format f) {
    switch (f) {
        case Format::ICO: case Format::BMP: case Format::CUR: case Format::GIF: case Format::PNG:
        case Format::TIF: case Format::MP3: case Format::WMF: case Format::WAV: case Format::MID:
        case Format::JPG: case Format::TGA: case Format::PPM:
            return true;
        default:
            return false;
    }
}

bool IsCheckedPicture(Format f) { return NeedsPictureCheck(f) && !PassesByName(f); }

bool KeptUnchecked(Format f) { return f == Format::PCX || f == Format::IFF || f == Format::EMF; }

std::optional<bool> CheckBeforeWriting(ScanState& s, FindToWrite& find) {
    const Format f = find.format;
    if (IsCheckedPicture(f) && find.length <= kMemoryCheckMost) {
        OfferPicturesAhead(s, f, find.from, find.length);  // before the buffer holds this find's tail
        find.inPlace.emplace(s.source, find.layout, find.from, find.length);
        const std::optional<base::ByteView> held = find.inPlace->Bytes();
        const base::ByteView bytes = held ? *held : FindBytes(s, find.layout, find.from, find.length);
        bool noMemory = false;
        const std::optional<bool> loads = CheckBytes(s, bytes, f, noMemory);
        if (loads && !*loads) {
            if (s.host.PictureTooLarge(bytes, bytes.size(), f)) return true;
            const std::string kind = s.host.KindNotDecoded(bytes, f);
            if (!kind.empty()) UndecodedPicture(s, f, find.from, kind);
            return false;
        }
        if (loads) {
            find.checked = bytes;
        } else {
            find.inPlace.reset();
        }
        if (noMemory) find.unchecked = NoMemoryReason(s, f);  // kept: no check said no
    } else if (IsCheckedPicture(f)) {
        return RefusedByHead(s, find.layout, f, find.from, find.length);
    } else if (TooLargeUnchecked(s, find.layout, f, find.from, find.length)) {
        find.unchecked = TooLargeReason(s, f);
    }
    return std::nullopt;
}

std::optional<bool> CheckWritten(ScanState& s, FindToWrite& find, const std::string& path) {
    if (find.checked || !find.unchecked.empty() || !NeedsPictureCheck(find.format)) return std::nullopt;
    const std::optional<bool> loads = CheckFile(s, path);
    if (!loads) {
        find.unchecked = NoMemoryReason(s, find.format);
    } else if (!*loads) {
        const bool tooLarge = s.host.PictureFileTooLarge(path);
        const std::string kind = tooLarge ? std::string() : s.host.FileKindNotDecoded(path);
        fs::DeleteFile(path);
        if (!kind.empty()) UndecodedPicture(s, find.format, find.from, kind);
        return tooLarge;
    }
    return std::nullopt;
}

std::optional<bool> CheckBytes(ScanState& s, base::ByteView bytes, Format f, bool& noMemory) {
    try {
        return s.host.IsPictureBytes(bytes, f);
    } catch (const std::bad_alloc&) {
        DropPicturesAhead(s);
    }
    try {
        return s.host.IsPictureBytes(bytes, f);
    } catch (const std::bad_alloc&) {
        noMemory = true;
        return std::nullopt;
    }
}

void TellFindTooLong(ScanState& s, std::int64_t from, std::string_view extension, std::int64_t length) noexcept {
    try {
        const auto format = FormatFromCode(extension);
        if (!format || !IsPictureFormat(*format) || from < 1 || length <= 0 ||
            static_cast<std::uint64_t>(from) > s.SourceFileLength ||
            static_cast<std::uint64_t>(length) > s.SourceFileLength - static_cast<std::uint64_t>(from - 1)) {
            return;  // no picture, or not whole in the scanned file
        }
        const std::optional<FindLayout> layout = LayoutOf(s, *format, from, length);
        if (!layout) return;
        // The find as it would be written: its head, then the scanned file's bytes.
        const FindRead read = [&](std::uint64_t offset, std::span<std::uint8_t> out) -> std::size_t {
            const std::size_t head = layout->head.size();
            std::size_t n = 0;
            for (; n < out.size() && offset + n < head; ++n) out[n] = layout->head[static_cast<std::size_t>(offset + n)];
            const std::uint64_t at = offset + n - head;
            if (n == out.size() || at >= static_cast<std::uint64_t>(length)) return n;
            const auto rest = static_cast<std::size_t>(std::min<std::uint64_t>(out.size() - n, static_cast<std::uint64_t>(length) - at));
            s.source.Read(from + static_cast<std::int64_t>(at), out.subspan(n, rest));
            return n + rest;
        };
        if (s.host.PictureHeaderLooksWritten(read, WrittenSize(*layout, length), *format))
            RefusedPicture(s, *format, from, true);
    } catch (...) {
        // no memory to tell it: passed over as before
    }
}

std::string PathTail(std::string_view path) {
    std::string tail(path.substr(path.size() >= 3 ? path.size() - 3 : 0));
    if (!tail.empty() && tail.front() == '.') tail.erase(0, 1);
    return base::LowerCase(tail);
}

}  // namespace scan
