// Little-endian TIFF pictures: measured by their image directories (the chain of pages and the
// SubIFD, Exif, GPS and Interoperability directories they name), to the last byte of every
// directory, value, strip and tile they name; one whose strip or tile runs past the end of the
// file is a piece, cut there by the writer. A piece whose directories break off is measured to
// a run of five zero bytes after the first directory that a value 1 three bytes before marks.

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/ByteReader.h"
#include "scan/Detectors.h"
#include "scan/Writer.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int32_t kMinDirectoryOffset = 512;  // the marker rule takes no offset up to here
constexpr std::string_view kJpegStart = "\xFF\xD8\xFF\xE0"sv;

constexpr std::int64_t kHeaderSize = 8;
constexpr std::int64_t kEntrySize = 12;
constexpr std::size_t kMaxDirectories = 1024;  // directories of one file: pages and the ones they name
constexpr std::uint32_t kMaxEntries = 4096;    // entries of one directory
constexpr std::uint32_t kMaxPieces = 1048576;  // strips or tiles of one directory
constexpr std::uint32_t kMaxSubDirectories = 256;  // directories one SubIFDs entry names
// What one directory may read: its entries, its strip or tile offsets and byte counts (LONG at
// most), and the directories it names. The walk reads at most kMaxDirectories times this.
constexpr std::int64_t kDirectoryBudget =
    2 + kEntrySize * kMaxEntries + 4 + 2 * 2 * 4 * std::int64_t{kMaxPieces} + 4 * kMaxSubDirectories;

constexpr std::uint16_t kStripOffsets = 273;
constexpr std::uint16_t kStripByteCounts = 279;
constexpr std::uint16_t kTileOffsets = 324;
constexpr std::uint16_t kTileByteCounts = 325;
// Tags whose values are offsets of more directories (TIFF Technical Note 1, Exif): part of the
// file, as are the directories, values, strips and tiles these name.
constexpr std::uint16_t kSubIfds = 330;
constexpr std::uint16_t kExifIfd = 34665;
constexpr std::uint16_t kGpsIfd = 34853;
constexpr std::uint16_t kInteropIfd = 40965;
constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kIfd = 13;

bool NamesDirectories(std::uint16_t tag) {
    return tag == kSubIfds || tag == kExifIfd || tag == kGpsIfd || tag == kInteropIfd;
}

// Bytes of one value of a field type; 0 for a type readers do not know.
std::int64_t TypeSize(std::uint16_t type) {
    constexpr std::array<std::uint8_t, 14> kSizes = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return type < kSizes.size() ? kSizes[type] : 0;
}

struct Entry {
    std::uint16_t type = 0;
    std::uint32_t count = 0;
    std::uint32_t value = 0;  // the value itself when it fits in four bytes, else its offset
    std::array<std::uint8_t, 4> inline_{};
};

// The TIFF at P, read by offsets from its start; `rest` bytes of the file are there. Its
// directories are walked from the first along their chains and into the directories they name;
// a directory seen before (a chain that loops) is not walked again.
class TiffWalk {
   public:
    TiffWalk(ScanState& s, std::int64_t P) : s_(s), P_(P), rest_(s.RestFrom(P)) {}

    // The picture's length; 0 when its directories or what they name break off.
    std::int64_t Length() {
        std::vector<std::uint32_t> pending{s_.U32At(P_ + 4)};
        std::vector<std::uint32_t> seen;  // sorted; at most kMaxDirectories
        while (!pending.empty()) {
            const std::uint32_t directory = pending.back();
            pending.pop_back();
            const auto at = std::lower_bound(seen.begin(), seen.end(), directory);
            if (at != seen.end() && *at == directory) continue;  // walked already
            if (seen.size() == kMaxDirectories || directory < kHeaderSize) return 0;
            seen.insert(at, directory);
            if (!Directory(directory, pending)) return 0;
        }
        return end_;
    }

   private:
    // Takes the directory at `offset` and what it names; the directories it leads to (the next
    // one of its chain, those its entries name) go on `pending`.
    bool Directory(std::uint32_t offset, std::vector<std::uint32_t>& pending) {
        spent_ = 0;  // each directory reads against its own budget
        const std::uint32_t count = s_.U16At(P_ + offset);
        if (count == 0 || count > kMaxEntries) return false;
        const std::int64_t size = 2 + kEntrySize * count + 4;
        if (!Reaches(offset, size) || !Spend(size)) return false;
        const base::ByteView bytes = s_.BytesView(P_ + offset, static_cast<std::size_t>(size));
        if (static_cast<std::int64_t>(bytes.size()) != size) return false;
        base::ByteReader r(bytes);
        r.U16Le();
        Entry strips, stripCounts, tiles, tileCounts;
        std::vector<Entry> named;  // entries naming directories; at most one per tag
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint16_t tag = r.U16Le();
            Entry e;
            e.type = r.U16Le();
            e.count = r.U32Le();
            const std::size_t at = 2 + kEntrySize * i + 8;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 4, e.inline_.begin());
            e.value = r.U32Le();
            const std::int64_t valueBytes = TypeSize(e.type) * e.count;
            if (valueBytes > 4 && !Reaches(e.value, valueBytes)) return false;
            if (tag == kStripOffsets) strips = e;
            if (tag == kStripByteCounts) stripCounts = e;
            if (tag == kTileOffsets) tiles = e;
            if (tag == kTileByteCounts) tileCounts = e;
            if (NamesDirectories(tag) && named.size() < 4) named.push_back(e);
        }
        const std::uint32_t next = r.U32Le();
        if (!r.Ok()) return false;
        if (next != 0) pending.push_back(next);
        for (const Entry& e : named) {
            if (!Named(e, pending)) return false;
        }
        return (strips.count == 0 || Pieces(strips, stripCounts)) &&
               (tiles.count == 0 || Pieces(tiles, tileCounts));
    }

    // The directories an entry names (LONG or IFD offsets).
    bool Named(const Entry& e, std::vector<std::uint32_t>& pending) {
        if ((e.type != kLong && e.type != kIfd) || e.count > kMaxSubDirectories) return false;
        const base::ByteView v = Values(e);
        if (v.size() != 4 * std::size_t{e.count}) return false;
        for (std::uint32_t i = 0; i < e.count; ++i) {
            const std::uint32_t offset = At(v, kLong, i);
            if (offset != 0) pending.push_back(offset);
        }
        return true;
    }

    // Every strip or tile: its offset and byte count.
    bool Pieces(const Entry& offsets, const Entry& counts) {
        if (offsets.count != counts.count || offsets.count > kMaxPieces) return false;
        for (const Entry* e : {&offsets, &counts}) {
            if (e->type != kShort && e->type != kLong) return false;
        }
        const base::ByteView o = Values(offsets);
        if (o.empty()) return false;
        std::vector<std::uint32_t> starts(offsets.count);  // capped by kMaxPieces
        for (std::uint32_t i = 0; i < offsets.count; ++i) starts[i] = At(o, offsets.type, i);
        const base::ByteView c = Values(counts);
        if (c.empty()) return false;
        for (std::uint32_t i = 0; i < counts.count; ++i) {
            if (!ReachesPiece(starts[i], At(c, counts.type, i))) return false;
        }
        return true;
    }

    // The values of an entry of SHORT, LONG or IFD type: in the entry, or where it points.
    base::ByteView Values(const Entry& e) {
        const std::int64_t size = TypeSize(e.type) * e.count;
        if (size <= 4) return base::ByteView(e.inline_).first(static_cast<std::size_t>(size));
        if (!Spend(size)) return {};
        const base::ByteView v = s_.BytesView(P_ + e.value, static_cast<std::size_t>(size));
        return static_cast<std::int64_t>(v.size()) == size ? v : base::ByteView{};
    }

    static std::uint32_t At(base::ByteView v, std::uint16_t type, std::uint32_t i) {
        if (type == kShort) return std::uint32_t{v[2 * i]} | std::uint32_t{v[2 * i + 1]} << 8;
        return std::uint32_t{v[4 * i]} | std::uint32_t{v[4 * i + 1]} << 8 |
               std::uint32_t{v[4 * i + 2]} << 16 | std::uint32_t{v[4 * i + 3]} << 24;
    }

    // True when `size` bytes at `offset` lie in the file; the picture then reaches their end.
    bool Reaches(std::int64_t offset, std::int64_t size) {
        if (offset > rest_ || size > rest_ - offset) return false;
        end_ = std::max(end_, offset + size);
        return true;
    }

    // As Reaches for a strip or tile, which the walk does not read: one that starts in the file
    // may run past its end. The picture is then a piece; its end counts at most one byte past
    // what the writer completes with zeros, so that the find is cut where the file ends.
    bool ReachesPiece(std::int64_t offset, std::int64_t size) {
        if (offset > rest_) return false;
        end_ = std::max(end_, std::min(offset + size, rest_ + kZeroFillMost + 1));
        return true;
    }

    bool Spend(std::int64_t bytes) {
        if (bytes > kDirectoryBudget - spent_) return false;
        spent_ += bytes;
        return true;
    }

    ScanState& s_;
    const std::int64_t P_;
    const std::int64_t rest_;
    std::int64_t end_ = kHeaderSize;
    std::int64_t spent_ = 0;  // read for the current directory
};

// The picture up to a run of five zero bytes marked by a 1 three bytes before, after its first
// directory: for a piece whose directories break off.
bool ByZeroRun(ScanState& s, std::int64_t P) {
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    std::int64_t q = s.LongAt(P + 4);  // first image directory
    if (q <= kMinDirectoryOffset) q = s.LongAt(P + 90);
    if (q <= kMinDirectoryOffset) q = s.LongAt(P + 126);
    if (q <= kMinDirectoryOffset) return false;
    if (P + q > FL) return false;

    const base::ByteView W = s.LookAheadWindow();
    if (q >= static_cast<std::int64_t>(W.size()) && s.PastWindow(P)) {
        // The directory after image data longer than the window: the whole file when it starts
        // there, else told as too long.
        if (P == 1) return FL <= kMaxPosition && s.Extract(P, s.CurrentFormatName, FL);
        s.TellTooLong(P, s.CurrentFormatName, s.RestFrom(P));
        return false;
    }
    const std::size_t z = FindMarkedZeroRunInWindow(s, W, static_cast<std::size_t>(q) + 1);
    if (z == 0) return false;
    if (FindInWindow(s, W.first(std::min(z, W.size())), kJpegStart) != 0)
        return false;  // JPEG inside
    const std::int64_t length = P == 1 ? FL : static_cast<std::int64_t>(z) + 4;
    if (length > kMaxPosition) return false;           // a find's length is a 32-bit count
    return s.Extract(P, s.CurrentFormatName, length);  // no skip
}

}  // namespace

bool CheckFor_TIF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    std::int64_t whole = 0;
    try {
        whole = TiffWalk(s, P).Length();
    } catch (...) {
        whole = 0;  // no memory for a directory's strips: measured as a piece is
    }
    if (whole > kMaxFindSize) {
        const auto FL = static_cast<std::int64_t>(s.SourceFileLength);
        if (P == 1)
            return FL <= kMaxPosition &&
                   s.Extract(P, s.CurrentFormatName, FL);  // a file that is a TIFF
        s.TellTooLong(P, s.CurrentFormatName, whole);
        return false;
    }
    if (whole > 0) {
        if (s.Extract(P, s.CurrentFormatName, whole)) return true;  // no skip
        if (s.ToldTooLargeAt == P) return false;  // refused for its size, and told so
    }
    return ByZeroRun(s, P);
}

}  // namespace scan
