#include "scan/TiffWalks.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>

namespace scan {
namespace {

constexpr std::int64_t kHeaderSize = 8;
constexpr std::int64_t kEntrySize = 12;
constexpr std::int64_t kSmallestDirectory = 2 + kEntrySize + 4;  // its count, one entry, the next one's offset
// What one directory may read: its entries, its strip or tile offsets and byte counts (LONG at
// most), and the directories it names. The walk reads at most kMaxDirectories times this.
constexpr std::int64_t kDirectoryBudget = 2 + kEntrySize * TiffWalks::kMaxEntries + 4 +
                                          2 * 2 * 4 * std::int64_t{TiffWalks::kMaxPieces} +
                                          4 * TiffWalks::kMaxSubDirectories;
constexpr std::int64_t kChunk = 1024;  // table entries read at once
constexpr std::uint32_t kReadWhole = 8;  // directories of at most this many entries are read whole
constexpr std::int64_t kReadWholeBytes = 2 + kEntrySize * kReadWhole + 4;
constexpr int kBlockBits = 6;  // a block of one level holds 64 of the level below
static_assert(TiffWalks::kBlock == std::int64_t{1} << kBlockBits);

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

// Value `i` of `width` bytes (2 or 4) in `v`, which holds it.
inline std::uint32_t At(base::ByteView v, int width, std::size_t i) {
    if (width == 2) return std::uint32_t{v[2 * i]} | std::uint32_t{v[2 * i + 1]} << 8;
    return std::uint32_t{v[4 * i]} | std::uint32_t{v[4 * i + 1]} << 8 | std::uint32_t{v[4 * i + 2]} << 16 |
           std::uint32_t{v[4 * i + 3]} << 24;
}

// The four bytes at `position`, little-endian; bytes outside the file read as zero.
std::uint32_t U32(const TiffWalks::ReadRef& read, std::int64_t position) {
    const base::ByteView v = read(position, 4);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < v.size() && i < 4; ++i) value |= std::uint32_t{v[i]} << (8 * i);
    return value;
}

// False when the directory at `at` whose first two bytes are `head` is not whole in the file: its
// count of entries is 0 or more than kMaxEntries, or its entries run past the file's end.
bool MayBeWhole(base::ByteView head, std::int64_t at, std::int64_t fileLength) {
    const std::uint32_t count = head.size() >= 2 ? At(head, 2, 0) : 0;
    return count != 0 && count <= TiffWalks::kMaxEntries && at + 2 + kEntrySize * std::int64_t{count} + 4 - 1 <= fileLength;
}

// One directory entry's tag and fields, from its 12 bytes.
std::pair<std::uint16_t, TiffWalks::Entry> Decode(base::ByteView v) {
    TiffWalks::Entry e;
    const auto tag = static_cast<std::uint16_t>(At(v, 2, 0));
    e.type = static_cast<std::uint16_t>(At(v, 2, 1));
    e.count = At(v, 4, 1);
    e.value = At(v, 4, 2);
    std::copy_n(v.begin() + 8, 4, e.inline_.begin());
    return {tag, e};
}

// The end of an entry's values from the header when they are not in the entry (at most 2^36); 0
// when they are.
std::int64_t Farthest(const TiffWalks::Entry& e) {
    const std::int64_t valueBytes = TypeSize(e.type) * e.count;
    return valueBytes > 4 ? e.value + valueBytes : 0;
}

// 1 to 4 for the strip and tile tags, 5 for one naming directories, else 0.
int Kind(std::uint16_t tag) {
    switch (tag) {
        case kStripOffsets: return 1;
        case kStripByteCounts: return 2;
        case kTileOffsets: return 3;
        case kTileByteCounts: return 4;
        default: return NamesDirectories(tag) ? 5 : 0;
    }
}

TiffWalks::Entry* TableEntry(TiffWalks::Directory& d, int kind) {
    return std::array{&d.strips, &d.stripCounts, &d.tiles, &d.tileCounts}[static_cast<std::size_t>(kind - 1)];
}

constexpr int kKindShift = 56;
constexpr std::uint64_t kFarthestMask = (std::uint64_t{1} << kKindShift) - 1;

}  // namespace

void TiffWalks::Reach::Add(const Reach& r) {
    most = std::max(most, r.most);
    farthest = std::max(farthest, r.farthest);
}

// One walk: the TIFF at P, read by offsets from its start; `rest_` bytes of the file are there.
class TiffWalks::Walk {
public:
    Walk(TiffWalks& memo, std::int64_t P, std::int64_t fileLength, std::int64_t pieceMore, const ReadRef& read)
        : memo_(memo), read_(read), P_(P), fileLength_(fileLength), rest_(fileLength - P + 1), pieceMore_(pieceMore) {}

    // `first`: the first directory's offset, as the header gives it.
    std::int64_t Length(std::uint32_t first) {
        // The first directory alone: a walk that ends with it marks nothing as seen.
        std::vector<std::uint32_t>& pending = memo_.pending_;
        pending.clear();
        if (!FirstMayLieInFile(P_, first, fileLength_) || !TakeDirectory(first, pending)) return 0;
        if (pending.empty()) return end_;
        memo_.seen_.Begin();
        memo_.seen_.Add(first);
        std::uint64_t* const seenSlots = memo_.seen_.slots.data();
        const std::uint32_t walk = memo_.seen_.walk;
        std::size_t seen = 1;
        // Along a chain of plain directories kept, each step leads to the next one alone: it is
        // taken here, off the stack, with what it needs in registers.
        Keys keys = memo_.KeptKeys();
        std::int64_t end = end_;
        while (!pending.empty()) {
            std::uint32_t directory = pending.back();
            pending.pop_back();
            for (;;) {
                if (!Seen::Insert(seenSlots, walk, directory)) break;  // walked already
                if (seen == kMaxDirectories || directory < kHeaderSize) return 0;
                ++seen;
                const std::ptrdiff_t i = keys.Plain(P_ + directory);
                if (i < 0) {
                    if (!TakeDirectory(directory, pending)) return 0;
                    keys = memo_.KeptKeys();  // it may have kept the first, or begun a round
                    break;
                }
                const Step& step = keys.steps[i];
                if (step.farthestValue > rest_) return 0;  // a value past the end of the file
                end = std::max({end, step.end - P_, step.farthestValue});
                directory = keys.slots[i].next;
                if (directory == 0) break;
            }
        }
        return std::max(end, end_);
    }

private:
    // Takes the directory at `offset` and what it names; the directories it leads to (the next
    // one of its chain, those its entries name) go on `pending`. Out of line: a step along a chain
    // of plain ones then needs few registers.
    [[gnu::noinline]] bool TakeDirectory(std::uint32_t offset, std::vector<std::uint32_t>& pending) {
        const Directory& d = memo_.DirectoryAt(P_ + offset, fileLength_, read_);  // kept while it is taken
        if (!TakeStep(offset, d, pending)) return false;
        for (std::size_t i = 0; i < d.namedCount; ++i) {
            if (!Named(d.named[i], pending)) return false;
        }
        return (d.strips.count == 0 || Pieces(d.strips, d.stripCounts)) &&
               (d.tiles.count == 0 || Pieces(d.tiles, d.tileCounts));
    }

    // A directory's own bytes, its values and the next one of its chain.
    bool TakeStep(std::uint32_t offset, const Directory& d, std::vector<std::uint32_t>& pending) {
        // Each directory reads against its own budget.
        if (!d.inFile || d.size > kDirectoryBudget) return false;
        spent_ = d.size;
        end_ = std::max(end_, offset + d.size);
        if (d.farthestValue > rest_) return false;  // a value past the end of the file
        end_ = std::max(end_, d.farthestValue);
        if (d.next != 0) pending.push_back(d.next);
        return true;
    }

    // The directories an entry names (LONG or IFD offsets).
    bool Named(const Entry& e, std::vector<std::uint32_t>& pending) {
        if ((e.type != kLong && e.type != kIfd) || e.count > kMaxSubDirectories) return false;
        const std::int64_t size = 4 * std::int64_t{e.count};
        base::ByteView v = base::ByteView(e.inline_).first(static_cast<std::size_t>(std::min<std::int64_t>(size, 4)));
        if (size > 4) {
            if (!Spend(size)) return false;
            v = read_(P_ + e.value, static_cast<std::size_t>(size));
            memo_.reads_ += e.count;
        }
        if (static_cast<std::int64_t>(v.size()) != size) return false;
        for (std::uint32_t i = 0; i < e.count; ++i) {
            const std::uint32_t offset = At(v, 4, i);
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
        const int w = static_cast<int>(TypeSize(offsets.type));
        const int w2 = static_cast<int>(TypeSize(counts.type));
        const std::int64_t n = offsets.count;
        for (const std::int64_t size : {w * n, w2 * n}) {
            if (size > 4 && !Spend(size)) return false;
        }
        Reach r;
        if (w * n > 4 && w2 * n > 4) {
            r = memo_.TableReach(
                {.offsets = P_ + offsets.value, .counts = P_ + counts.value, .w = w, .w2 = w2}, n,
                read_);
            if (memo_.tableFull_) {
                memo_.tableRefused_ = true;
                return false;
            }
        } else {  // one or two pieces, at least one of the tables in its entry
            for (std::int64_t i = 0; i < n; ++i) {
                const std::uint32_t start = Value(offsets, w, i);
                r.Add({start, std::int64_t{start} + Value(counts, w2, i)});
            }
        }
        if (r.most > rest_) return false;  // a piece that starts past the end of the file
        // One that runs past it makes the picture a piece, which reaches at most pieceMore_ + 1
        // bytes past it, so that the find is cut where the file ends.
        end_ = std::max(end_, std::min(r.farthest, rest_ + pieceMore_ + 1));
        return true;
    }

    // Value `i` of a table in its entry or where the entry points (in the file: checked with the
    // directory's values).
    std::uint32_t Value(const Entry& e, int width, std::int64_t i) {
        if (width * std::int64_t{e.count} <= 4) return At(base::ByteView(e.inline_), width, static_cast<std::size_t>(i));
        ++memo_.reads_;
        const base::ByteView v = read_(P_ + e.value + width * i, static_cast<std::size_t>(width));
        return v.size() == static_cast<std::size_t>(width) ? At(v, width, 0) : 0;
    }

    bool Spend(std::int64_t bytes) {
        if (bytes > kDirectoryBudget - spent_) return false;
        spent_ += bytes;
        return true;
    }

    TiffWalks& memo_;
    const ReadRef& read_;
    const std::int64_t P_;
    const std::int64_t fileLength_;
    const std::int64_t rest_;
    const std::int64_t pieceMore_;
    std::int64_t end_ = kHeaderSize;
    std::int64_t spent_ = 0;  // read for the current directory
};

bool TiffWalks::FirstMayLieInFile(std::int64_t P, std::uint32_t first, std::int64_t fileLength) {
    return first >= kHeaderSize && P + first + kSmallestDirectory - 1 <= fileLength;
}

std::int64_t TiffWalks::LengthBy(std::int64_t P, std::int64_t fileLength, std::int64_t pieceMore,
                                 const ReadRef& read) {
    // Asked again with the table blocks the walk read all kept, a walk reads them without
    // counting them against their pages again, and so gives the same answer.
    if (last_.P == P && P != 0 && last_.fileLength == fileLength && last_.pieceMore == pieceMore &&
        last_.letGo == letGo_) {
        return last_.length;
    }
    const auto first = [&] { return U32(read, P + 4); };
    try {
        const std::uint64_t letGo = letGo_;
        const std::uint32_t offset = first();
        // A first directory not whole in the file by its count of entries (most headers of a
        // flood): no walk.
        const std::int64_t length =
            !FirstMayLieInFile(P, offset, fileLength) || !MayBeWhole(read(P + offset, 2), P + offset, fileLength)
                ? 0
                : Walk(*this, P, fileLength, pieceMore, read).Length(offset);
        if (letGo_ == letGo) last_ = {.P = P, .fileLength = fileLength, .pieceMore = pieceMore, .length = length,
                                      .letGo = letGo};
        return length;
    } catch (const std::bad_alloc&) {
        Clear();  // no memory to keep what walks read: this one reads everything
    }
    keep_ = false;
    try {
        const std::int64_t length = Walk(*this, P, fileLength, pieceMore, read).Length(first());
        keep_ = true;
        return length;
    } catch (...) {
        keep_ = true;
        throw;
    }
}

void TiffWalks::Seen::Begin() {
    if (slots.empty()) slots.assign(kSlots, 0);
    if (++walk == 0) {  // after 2^32 walks: stamps of walks long gone are cleared
        std::fill(slots.begin(), slots.end(), 0);
        walk = 1;
    }
}

void TiffWalks::Seen::Add(std::uint32_t offset) {
    slots[Slot(slots.data(), walk, offset)] = std::uint64_t{walk} << 32 | offset;
}

void TiffWalks::Clear() {
    ++letGo_;
    last_ = {};
    NextRound();
    regions_.clear();
    lastRegion_ = nullptr;
    ForgetEnds();
    entryRegions_.clear();
    lastEntryRegion_ = nullptr;
    reads_ = 0;
    tablePages_.clear();
    tableRefused_ = false;
}

const TiffWalks::Directory& TiffWalks::ReadDirectory(std::int64_t at, std::int64_t fileLength,
                                                     const ReadRef& read) {
    static const Directory kBroken;  // not in the file
    // One whose count of entries says it is not whole in the file is told so by its first two
    // bytes: not kept.
    const base::ByteView head = read(at, static_cast<std::size_t>(kReadWholeBytes));  // a small one whole
    if (!MayBeWhole(head, at, fileLength)) return kBroken;
    const std::uint32_t count = At(head, 2, 0);
    const std::int64_t size = 2 + kEntrySize * std::int64_t{count} + 4;
    Directory& d = scratch_;
    d = {};
    d.size = size;
    // A directory of a few entries is read whole: it reads no more than the entries the sums pick.
    if (keep_ && count > kReadWhole) {
        d.inFile = SummedDirectory(at, count, read, d);
    } else {
        const base::ByteView bytes = d.size <= kReadWholeBytes ? head.first(std::min(head.size(), static_cast<std::size_t>(d.size)))
                                                               : read(at, static_cast<std::size_t>(d.size));
        if (static_cast<std::int64_t>(bytes.size()) == d.size) {
            reads_ += count;
            for (std::uint32_t i = 0; i < count; ++i) {
                const auto [tag, e] = Decode(bytes.subspan(2 + kEntrySize * i, kEntrySize));
                d.farthestValue = std::max(d.farthestValue, Farthest(e));
                if (const int kind = Kind(tag); kind >= 1 && kind <= 4) *TableEntry(d, kind) = e;
                if (NamesDirectories(tag) && d.namedCount < d.named.size()) d.named[d.namedCount++] = e;
            }
            d.next = At(bytes.subspan(2 + kEntrySize * count), 4, 0);
            d.inFile = true;
        }
    }
    if (!keep_) return d;
    if (directories_.empty()) {
        directoryKeys_.resize(kDirectorySlots);
        steps_.resize(kDirectorySlots);
        directories_.resize(kDirectorySlots);
    }
    if (keptDirectories_ >= kMostDirectories) NextRound();
    const std::size_t slot = DirectorySlot(at);
    directoryKeys_[slot] = {.at = at, .round = round_, .next = d.next};
    steps_[slot] = {.plain = d.inFile && d.size <= kDirectoryBudget && d.namedCount == 0 &&
                             d.strips.count == 0 && d.tiles.count == 0,
                    .farthestValue = d.farthestValue,
                    .end = at + d.size};
    directories_[slot] = d;
    ++keptDirectories_;
    return directories_[slot];
}

void TiffWalks::NextRound() {
    keptDirectories_ = 0;
    if (++round_ == 0) {  // after 2^32 rounds: stamps of rounds long gone are cleared
        for (DirectoryKey& k : directoryKeys_) k.round = 0;
        round_ = 1;
    }
}

TiffWalks::Reach TiffWalks::TableReach(const Table& t, std::int64_t n, const ReadRef& read) {
    tableFull_ = false;
    if (!keep_ || n <= 2 * kBlock) return Entries(t, 0, n, read);
    // The table's entries as entries k0 to k0 + n of its lattice, whose entry 0 lies at r.
    const std::int64_t r = t.offsets % t.w;
    const std::int64_t k0 = (t.offsets - r) / t.w;
    const Table lattice{.offsets = r, .counts = t.counts - t.w2 * k0, .w = t.w, .w2 = t.w2};
    if (regions_.size() + static_cast<std::size_t>((n >> (3 * kBlockBits)) + 2) > kMostRegions) {
        ++letGo_;
        regions_.clear();
        lastRegion_ = nullptr;
        ForgetEnds();
    }
    Reach reach;
    Region* region = nullptr;
    std::int64_t regionIndex = -1;
    std::int64_t end = k0 + n;
    std::int64_t k = k0;
    // With a level-2 boundary in it, the table's ends up to the first and from the last are
    // suffixes and prefixes of blocks: entries up to a block's end, level-1 blocks up to a level-2
    // block's end; between them, whole level-2 and level-3 blocks.
    const auto up = [](std::int64_t x, int bits) {
        return ((x + (std::int64_t{1} << bits) - 1) >> bits) << bits;
    };
    const std::int64_t a = up(k0, kBlockBits);
    const std::int64_t b = end >> kBlockBits << kBlockBits;
    const std::int64_t a2 = up(a, 2 * kBlockBits);
    const std::int64_t b2 = b >> (2 * kBlockBits) << (2 * kBlockBits);
    const bool ends = a2 <= b2;
    if (ends) {
        if (k0 < a) reach.Add(Suffix(lattice, 0, k0, a, read));
        if (a < a2 && !tableFull_) {
            reach.Add(Suffix(lattice, 1, a >> kBlockBits, a2 >> kBlockBits, read));
        }
        if (tableFull_) return {};
        k = a2;
        end = b2;
    }
    for (; k < end;) {
        // The largest block that starts at k and ends in the table; single entries up to a block.
        int level = 0;
        while (level < 3 && (k & ((std::int64_t{1} << (kBlockBits * (level + 1))) - 1)) == 0 &&
               end - k >= std::int64_t{1} << (kBlockBits * (level + 1))) {
            ++level;
        }
        if (level == 0) {
            const std::int64_t to = std::min(end, ((k >> kBlockBits) + 1) << kBlockBits);
            reach.Add(Entries(lattice, k, to, read));
            k = to;
            continue;
        }
        if (k >> (3 * kBlockBits) != regionIndex) {
            regionIndex = k >> (3 * kBlockBits);
            region = &RegionOf(lattice, regionIndex);
        }
        reach.Add(Block(*region, lattice, level, k >> (kBlockBits * level), read));
        if (tableFull_) return {};
        k += std::int64_t{1} << (kBlockBits * level);
    }
    if (ends) {
        end = k0 + n;
        if (b2 < b) reach.Add(Prefix(lattice, 1, b2 >> kBlockBits, b >> kBlockBits, read));
        if (b < end && !tableFull_) reach.Add(Prefix(lattice, 0, b, end, read));
        if (tableFull_) return {};
    }
    return reach;
}

TiffWalks::Reach TiffWalks::LevelOne(const Table& lattice, std::int64_t k, const ReadRef& read) {
    Region& region = RegionOf(lattice, k >> (2 * kBlockBits));
    return Block(region, lattice, 1, k, read);
}

TiffWalks::Reach TiffWalks::Suffix(const Table& lattice, int level, std::int64_t k, std::int64_t to,
                                   const ReadRef& read) {
    EndReaches& e = suffixes_[static_cast<std::size_t>(level)];
    const Lattice key{lattice.w, lattice.w2, lattice.offsets, lattice.counts};
    const std::int64_t block = (to - 1) >> kBlockBits;
    const auto slot = [](std::int64_t place) {
        return static_cast<std::size_t>(place & (kBlock - 1));
    };
    if (e.level != level || e.block != block || e.lattice != key) {
        e = {.lattice = key, .level = level, .block = block, .from = to, .to = to};
    }
    if (k < e.from) {
        // The places before those held, read in order as the plain walk reads them, then each
        // joined to the reach after it.
        if (level == 0) {
            EachEntry(lattice, k, e.from, read, &e.reach[slot(k)]);
        } else {
            for (std::int64_t q = k; q < e.from; ++q) {
                const Reach reach = LevelOne(lattice, q, read);
                if (tableFull_) return {};
                e.reach[slot(q)] = {reach.most, reach.farthest};
            }
        }
        for (std::int64_t q = e.from - 1; q >= k; --q) {
            if (q + 1 >= to) continue;
            HeldReach& held = e.reach[slot(q)];
            const HeldReach& after = e.reach[slot(q + 1)];
            held = {std::max(held.most, after.most), std::max(held.farthest, after.farthest)};
        }
        e.from = k;
    }
    return {e.reach[slot(k)].most, e.reach[slot(k)].farthest};
}

TiffWalks::Reach TiffWalks::Prefix(const Table& lattice, int level, std::int64_t from,
                                   std::int64_t k, const ReadRef& read) {
    EndReaches& e = prefixes_[static_cast<std::size_t>(level)];
    const Lattice key{lattice.w, lattice.w2, lattice.offsets, lattice.counts};
    const std::int64_t block = from >> kBlockBits;
    const auto slot = [](std::int64_t place) {
        return static_cast<std::size_t>(place & (kBlock - 1));
    };
    if (e.level != level || e.block != block || e.lattice != key) {
        e = {.lattice = key, .level = level, .block = block, .from = from, .to = from};
    }
    // The places after those held, each joined to the reach before it.
    if (level == 0 && e.to < k) EachEntry(lattice, e.to, k, read, &e.reach[slot(e.to)]);
    for (std::int64_t q = e.to; q < k; ++q) {
        Reach reach{e.reach[slot(q)].most, e.reach[slot(q)].farthest};
        if (level != 0) {
            reach = LevelOne(lattice, q, read);
            if (tableFull_) return {};
        }
        if (q > from) reach.Add({e.reach[slot(q - 1)].most, e.reach[slot(q - 1)].farthest});
        e.reach[slot(q)] = {reach.most, reach.farthest};
        e.to = q + 1;
    }
    return {e.reach[slot(k - 1)].most, e.reach[slot(k - 1)].farthest};
}

TiffWalks::Reach TiffWalks::Entries(const Table& t, std::int64_t k0, std::int64_t k1, const ReadRef& read) {
    Reach reach;
    std::array<std::uint32_t, kChunk> starts{};
    for (std::int64_t k = k0; k < k1; k += kChunk) {
        const auto n = static_cast<std::size_t>(std::min(kChunk, k1 - k));
        const base::ByteView o = read(t.offsets + t.w * k, n * static_cast<std::size_t>(t.w));
        if (o.size() != n * static_cast<std::size_t>(t.w)) return {};  // in the file: checked with the directory
        if (t.w == 4) {
            for (std::size_t i = 0; i < n; ++i) starts[i] = At(o, 4, i);
        } else {
            for (std::size_t i = 0; i < n; ++i) starts[i] = At(o, 2, i);
        }
        const base::ByteView c = read(t.counts + t.w2 * k, n * static_cast<std::size_t>(t.w2));
        if (c.size() != n * static_cast<std::size_t>(t.w2)) return {};
        std::uint32_t most = reach.most;
        std::int64_t farthest = reach.farthest;
        for (std::size_t i = 0; i < n; ++i) {
            most = std::max(most, starts[i]);
            farthest = std::max(farthest, std::int64_t{starts[i]} + (t.w2 == 4 ? At(c, 4, i) : At(c, 2, i)));
        }
        reach = {most, farthest};
        reads_ += static_cast<std::int64_t>(n);
    }
    return reach;
}

void TiffWalks::EachEntry(const Table& t, std::int64_t k0, std::int64_t k1, const ReadRef& read,
                          HeldReach* out) {
    const auto n = static_cast<std::size_t>(k1 - k0);
    const base::ByteView o = read(t.offsets + t.w * k0, n * static_cast<std::size_t>(t.w));
    const base::ByteView c = read(t.counts + t.w2 * k0, n * static_cast<std::size_t>(t.w2));
    const bool held = o.size() == n * static_cast<std::size_t>(t.w) &&
                      c.size() == n * static_cast<std::size_t>(t.w2);
    for (std::size_t i = 0; i < n; ++i) {
        if (!held) {
            out[i] = {0, 0};  // in the file: checked with the directory
            continue;
        }
        const std::uint32_t start = t.w == 4 ? At(o, 4, i) : At(o, 2, i);
        out[i] = {start, std::int64_t{start} + (t.w2 == 4 ? At(c, 4, i) : At(c, 2, i))};
    }
    reads_ += static_cast<std::int64_t>(n);
}

TiffWalks::Region& TiffWalks::RegionOf(const Table& lattice, std::int64_t region) {
    const std::pair<Lattice, std::int64_t> key{{lattice.w, lattice.w2, lattice.offsets, lattice.counts}, region};
    if (lastRegion_ == nullptr || lastKey_ != key) {
        std::unique_ptr<Region>& held = regions_[key];
        if (!held) held = std::make_unique_for_overwrite<Region>();
        lastRegion_ = held.get();
        lastKey_ = key;
    }
    return *lastRegion_;
}

// Counts `bytes` of table blocks whose first offset lies at `position` against its page.
bool TiffWalks::ChargeTable(std::int64_t position, std::int64_t bytes) {
    std::int64_t& spent = tablePages_[position / kTablePage];
    if (spent + bytes > tableReadTimes_ * kTablePage) return false;
    spent += bytes;
    return true;
}

// Block `index` of `level` (kBlock^level entries) of the lattice, in its region `g`; read once.
TiffWalks::Reach TiffWalks::Block(Region& g, const Table& lattice, int level, std::int64_t index,
                                  const ReadRef& read) {
    if (level == 1) {
        const auto i = static_cast<std::size_t>(index & (kBlock * kBlock - 1));
        if (!g.has1[i]) {
            if (!ChargeTable(lattice.offsets + lattice.w * index * kBlock,
                             kBlock * (lattice.w + lattice.w2))) {
                tableFull_ = true;
                return {};
            }
            const Reach reach = Entries(lattice, index * kBlock, (index + 1) * kBlock, read);
            g.level1[i] = {reach.most, reach.farthest};
            g.has1[i] = true;
        }
        return {g.level1[i].most, g.level1[i].farthest};
    }
    if (level == 2) {
        const auto i = static_cast<std::size_t>(index & (kBlock - 1));
        if (!g.has2[i]) {
            Reach reach;
            for (std::int64_t b = 0; b < kBlock; ++b) {
                reach.Add(Block(g, lattice, 1, index * kBlock + b, read));
                if (tableFull_) return {};
            }
            g.level2[i] = {reach.most, reach.farthest};
            g.has2[i] = true;
        }
        return {g.level2[i].most, g.level2[i].farthest};
    }
    if (!g.has3) {
        Reach reach;
        for (std::int64_t b = 0; b < kBlock; ++b) {
            reach.Add(Block(g, lattice, 2, index * kBlock + b, read));
            if (tableFull_) return {};
        }
        g.level3 = reach;
        g.has3 = true;
    }
    return g.level3;
}

void TiffWalks::EntrySum::Add(std::int64_t k, std::uint64_t entry) {
    farthest = std::max(farthest, static_cast<std::int64_t>(entry & kFarthestMask));
    const auto kind = static_cast<int>(entry >> kKindShift);
    if (kind >= 1 && kind <= 4) last[static_cast<std::size_t>(kind - 1)] = k;
    if (kind == 5 && namedCount < named.size()) named[namedCount++] = k;
}

// Adds the sum of entries after these.
void TiffWalks::EntrySum::Add(const EntrySum& s) {
    farthest = std::max(farthest, s.farthest);
    for (std::size_t i = 0; i < last.size(); ++i) {
        if (s.last[i] >= 0) last[i] = s.last[i];
    }
    for (std::size_t i = 0; i < s.namedCount && namedCount < named.size(); ++i) named[namedCount++] = s.named[i];
}

// The directory of `count` entries at `at` (whole in the file) from the sums of its entries and
// the entries they pick, read again.
bool TiffWalks::SummedDirectory(std::int64_t at, std::uint32_t count, const ReadRef& read, Directory& d) {
    const std::int64_t first = at + 2;
    const std::int64_t r = (first - 1) % kEntrySize + 1;  // entry 0 of the lattice: in the file's first 12 bytes
    const std::int64_t k0 = (first - r) / kEntrySize;
    const EntrySum sum = EntryRange(r, k0, k0 + count, read);
    auto entryAt = [&](std::int64_t k) -> std::optional<Entry> {
        const base::ByteView v = read(r + kEntrySize * k, kEntrySize);
        if (v.size() != kEntrySize) return std::nullopt;
        ++reads_;
        return Decode(v).second;
    };
    d.farthestValue = sum.farthest;
    for (std::size_t i = 0; i < sum.last.size(); ++i) {
        if (sum.last[i] < 0) continue;
        const std::optional<Entry> e = entryAt(sum.last[i]);
        if (!e) return false;
        *TableEntry(d, static_cast<int>(i) + 1) = *e;
    }
    for (std::size_t i = 0; i < sum.namedCount; ++i) {
        const std::optional<Entry> e = entryAt(sum.named[i]);
        if (!e) return false;
        d.named[i] = *e;
    }
    d.namedCount = sum.namedCount;
    const base::ByteView next = read(first + kEntrySize * count, 4);
    if (next.size() != 4) return false;
    d.next = At(next, 4, 0);
    return true;
}

TiffWalks::EntrySum TiffWalks::EntryRange(std::int64_t r, std::int64_t k0, std::int64_t k1, const ReadRef& read) {
    if (entryRegions_.size() + 2 > kMostEntryRegions) {  // a directory's entries lie in at most two regions
        entryRegions_.clear();
        lastEntryRegion_ = nullptr;
    }
    EntrySum sum;
    for (std::int64_t k = k0; k < k1;) {
        const std::int64_t block = k >> kBlockBits;
        const EntryRegion& g = EntryBlock(r, block, read);
        if ((k & (kBlock - 1)) == 0 && k1 - k >= kBlock) {
            sum.Add(g.blocks[static_cast<std::size_t>(block & (kBlock - 1))]);
            k += kBlock;
            continue;
        }
        for (const std::int64_t to = std::min(k1, (block + 1) << kBlockBits); k < to; ++k) {
            sum.Add(k, g.entries[static_cast<std::size_t>(k & (kBlock * kBlock - 1))]);
        }
    }
    return sum;
}

// The region holding entry block `block` of lattice r, the block read once.
TiffWalks::EntryRegion& TiffWalks::EntryBlock(std::int64_t r, std::int64_t block, const ReadRef& read) {
    const std::pair<std::int64_t, std::int64_t> key{r, block >> kBlockBits};
    if (lastEntryRegion_ == nullptr || lastEntryKey_ != key) {
        std::unique_ptr<EntryRegion>& held = entryRegions_[key];
        if (!held) held = std::make_unique<EntryRegion>();
        lastEntryRegion_ = held.get();
        lastEntryKey_ = key;
    }
    EntryRegion& g = *lastEntryRegion_;
    const auto b = static_cast<std::size_t>(block & (kBlock - 1));
    if (!g.has[b]) {
        const base::ByteView v = read(r + kEntrySize * kBlock * block, static_cast<std::size_t>(kEntrySize * kBlock));
        const std::size_t whole = v.size() / kEntrySize;  // entries cut by the file's end are none
        EntrySum sum;
        for (std::size_t i = 0; i < static_cast<std::size_t>(kBlock); ++i) {
            std::uint64_t entry = 0;
            if (i < whole) {
                const auto [tag, e] = Decode(v.subspan(kEntrySize * i, kEntrySize));
                entry = std::uint64_t(Kind(tag)) << kKindShift | static_cast<std::uint64_t>(Farthest(e));
            }
            g.entries[b * kBlock + i] = entry;
            sum.Add(block * kBlock + static_cast<std::int64_t>(i), entry);
        }
        reads_ += static_cast<std::int64_t>(whole);
        g.blocks[b] = sum;
        g.has[b] = true;
    }
    return g;
}

}  // namespace scan
