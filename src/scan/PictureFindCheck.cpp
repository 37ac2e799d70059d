#include "scan/PictureFindCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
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
    if (from + length - 1 < static_cast<std::int64_t>(s.SourceFileLength) && CannotFillPlainPicture(head, size, f)) {
        return false;
    }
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

// The pixel data a plain picture's header states, and where it starts; nothing when `head` holds
// no such header whole.
struct PlainData {
    std::uint64_t at = 0;
    std::uint64_t bytes = 0;
};

// "P4" to "P6": width, height and (but for P4) the largest sample, each after white space and
// comments, then one white space character.
std::optional<PlainData> PpmData(base::ByteView head) {
    constexpr std::size_t kMostDigits = 9;
    if (head.size() < 2 || head[0] != 'P' || head[1] < '4' || head[1] > '6') return std::nullopt;
    const int fields = head[1] == '4' ? 2 : 3;
    std::array<std::uint64_t, 3> values{};
    std::size_t i = 2;
    for (int f = 0; f < fields; ++f) {
        while (i < head.size() && (head[i] == '#' || std::isspace(head[i]))) {
            if (head[i] == '#') {
                while (i < head.size() && head[i] != '\n' && head[i] != '\r') ++i;
            } else {
                ++i;
            }
        }
        std::size_t digits = 0;
        for (; i < head.size() && std::isdigit(head[i]); ++i, ++digits) {
            if (digits == kMostDigits) return std::nullopt;
            values[f] = values[f] * 10 + (head[i] - '0');
        }
        if (digits == 0) return std::nullopt;
    }
    if (i >= head.size() || !std::isspace(head[i])) return std::nullopt;
    const std::uint64_t sample = fields == 3 && values[2] > 255 ? 2 : 1;
    const std::uint64_t row = head[1] == '4' ? (values[0] + 7) / 8 : values[0] * sample * (head[1] == '6' ? 3 : 1);
    return PlainData{i + 1, row * values[1]};
}

std::uint32_t Le(base::ByteView b, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int k = 0; k < size; ++k) v |= std::uint32_t{b[at + static_cast<std::size_t>(k)]} << (8 * k);
    return v;
}

// A TGA of colour-mapped, true-colour or grey pixels without run-length coding.
std::optional<PlainData> TgaData(base::ByteView head) {
    constexpr std::size_t kHeader = 18;
    if (head.size() < kHeader || head[2] < 1 || head[2] > 3) return std::nullopt;
    const std::uint64_t map = head[1] == 1 ? std::uint64_t{Le(head, 5, 2)} * ((head[7] + 7u) / 8) : 0;
    const std::uint64_t pixel = (head[16] + 7u) / 8;
    return PlainData{kHeader + head[0] + map, std::uint64_t{Le(head, 12, 2)} * Le(head, 14, 2) * pixel};
}

// The formats CannotFillPlainPicture weighs.
bool StoredPlain(Format f) { return f == Format::PPM || f == Format::TGA; }

// A find that runs to the end of the scanned file (cut there when it runs past it).
bool ReachesFileEnd(const ScanState& s, const FindToWrite& find) {
    return find.from + find.length - 1 >= static_cast<std::int64_t>(s.SourceFileLength);
}

}  // namespace

bool CannotFillPlainPicture(base::ByteView head, std::uint64_t size, Format f) {
    const std::optional<PlainData> data = f == Format::PPM ? PpmData(head) : f == Format::TGA ? TgaData(head) : std::nullopt;
    if (!data) return false;
    const std::uint64_t held = size > data->at ? size - data->at : 0;
    return held < data->bytes / kPlainFillShare;
}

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

std::size_t LeastPicture(Format f, base::ByteView first) {
    switch (f) {
        case Format::GIF: {
            // The screen and its colour table, then an extension's label and size, or an image's
            // descriptor and code size.
            if (first.size() < 11) return 16;
            const std::size_t table = first[10] & 0x80 ? 3u << ((first[10] & 7) + 1) : 0;
            if (table == 0 && first.size() >= 14 && first[13] == 0x2C) return 13 + 10 + 1;
            return 13 + table + 3;
        }
        case Format::JPG:
            // Start of image and an application segment, then a frame header's marker, length
            // and size; or the frame header at once.
            if (first.size() >= 6 && first[0] == 0xFF && first[1] == 0xD8 && first[2] == 0xFF && first[3] >= 0xE0 &&
                first[3] <= 0xEF) {
                const std::size_t segment = std::size_t{first[4]} << 8 | first[5];
                if (segment >= 2) return 2 + 2 + segment + 10;
            }
            return 12;
        case Format::TIF: return 20;  // header, then a directory of one entry of a short value
        case Format::BMP: {
            // The file header, then the 12-byte core header, or a longer one up to its compression.
            if (first.size() >= 18) {
                const std::uint32_t header = first[14] | first[15] << 8 | first[16] << 16 | std::uint32_t{first[17]} << 24;
                if (header == 40 || header == 52 || header == 56 || header == 64 || header == 108 || header == 124) return 14 + 20;
            }
            return 26;
        }
        case Format::PNG: return 33;  // signature, then the header chunk with its check value
        case Format::WMF: return 40;  // placeable header, then the metafile's own
        case Format::ICO: case Format::CUR:
            // The directory and one entry, then an image of the 12-byte core header and a pixel, which
            // the platform's reader may take (the size test reads a 40-byte header: 62).
            return 22 + 12 + 4;
        default: return 0;
    }
}

bool KeptUnchecked(Format f) { return f == Format::PCX || f == Format::IFF || f == Format::EMF; }

namespace {

// The host's LeastPicture for the `n` first bytes of a find at `from` that the buffer does not
// hold: read as FieldsAt reads them (zero past the file's end). Out of line: rarely asked.
[[gnu::noinline]] std::size_t LeastForRead(ScanState& s, Format f, std::int64_t from, std::size_t n) {
    std::array<std::uint8_t, kLeastPictureFirst> own;
    s.source.Read(from, own);
    return s.host.LeastPicture(f, base::ByteView(own.data(), n));
}

// The same for a find written after a head (a raw image's): the head, then the find's own
// bytes. Out of line: rarely asked.
[[gnu::noinline]] std::size_t LeastForHead(ScanState& s, Format f, std::span<const std::uint8_t> head, std::int64_t from,
                                           std::int64_t length) {
    std::array<std::uint8_t, kLeastPictureFirst> first{};
    std::size_t n = std::min(head.size(), kLeastPictureFirst);
    std::copy_n(head.begin(), n, first.begin());
    if (n < kLeastPictureFirst && length > 0) {
        const auto own = s.FieldsAt<kLeastPictureFirst>(from);
        const std::size_t more =
            std::min(kLeastPictureFirst - n, static_cast<std::size_t>(std::min<std::int64_t>(length, kLeastPictureFirst)));
        std::copy_n(own.begin(), more, first.begin() + static_cast<std::ptrdiff_t>(n));
        n += more;
    }
    return s.host.LeastPicture(f, base::ByteView(first.data(), n));
}

// The host's LeastPicture for a find of `length` bytes at `from`, written after `head`.
// Inline: with no head (RefusedBeforeTheWriter, at every find) it is a view and a call.
[[gnu::always_inline]] inline std::size_t LeastFor(ScanState& s, Format f, std::span<const std::uint8_t> head,
                                                   std::int64_t from, std::int64_t length) {
    constexpr std::size_t kFirst = kLeastPictureFirst;
    if (!head.empty()) return LeastForHead(s, f, head, from, length);
    const std::size_t n = length < static_cast<std::int64_t>(kFirst) ? static_cast<std::size_t>(std::max<std::int64_t>(length, 0)) : kFirst;
    // FieldsAt's bytes, seen in place when the buffer holds them
    if (const std::uint8_t* held = s.source.HeldBytes(from, kFirst)) return s.host.LeastPicture(f, base::ByteView(held, n));
    return LeastForRead(s, f, from, n);
}

// A raw bitmap's find, laid out after the file header its detector made, as the writer lays it
// out (a raw icon's may fail its header test, and is left to the writer). Out of line: the flood
// of plain finds does not ask it.
[[gnu::noinline]] bool RawBitmapRefusedBeforeTheWriter(ScanState& s, Format f, std::int64_t from,
                                                       std::int64_t length) {
    if (f != Format::BMP || s.SynthIconMode == kSynthIconModeOn || s.RawDibMode != kRawDibModeOn) {
        return false;
    }
    const std::array<std::uint8_t, 14> head = BitmapHeader(s.BitmapFileHeader);
    const std::size_t written =
        head.size() + static_cast<std::size_t>(length) + TailFor(f, s.GifTrailerMissing).size();
    return written < LeastForHead(s, f, head, from, length) && s.store.UsualNextNumber(f) != 0;
}

}  // namespace

bool RefusedBeforeTheWriter(ScanState& s, Format f, std::int64_t from, std::int64_t length) {
    if (!IsCheckedPicture(f) || length < 0 || length > kMemoryCheckMost) return false;
    if (const std::optional<std::size_t> written = PlainWrittenSize(s, f, length)) {
        return *written < LeastFor(s, f, {}, from, length) && s.store.UsualNextNumber(f) != 0;
    }
    return RawBitmapRefusedBeforeTheWriter(s, f, from, length);
}

std::optional<bool> CheckBeforeWriting(ScanState& s, FindToWrite& find) {
    const Format f = find.format;
    if (IsCheckedPicture(f) && find.length <= kMemoryCheckMost) {
        if (WrittenSize(find.layout, find.length) < LeastFor(s, f, find.layout.head, find.from, find.length)) return false;
        OfferPicturesAhead(s, f, find.from, find.length);  // before the buffer holds this find's tail
        find.inPlace.emplace(s.source, find.layout, find.from, find.length);
        const std::optional<base::ByteView> held = find.inPlace->Bytes();
        const base::ByteView bytes = held ? *held : FindBytes(s, find.layout, find.from, find.length);
        if (StoredPlain(f) && !ReachesFileEnd(s, find) && CannotFillPlainPicture(bytes, bytes.size(), f)) return false;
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
