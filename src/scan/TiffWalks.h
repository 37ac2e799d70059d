#pragma once
// The walk of a little-endian TIFF's image directories: from the first along their chains and
// into the SubIFD, Exif, GPS and Interoperability directories they name, to the last byte of every
// directory, value, strip and tile they name. A directory seen before (a chain that loops) is not
// walked again.
//
// What the walks of one file read is kept, so that many headers naming the same directories or
// strip tables (a flood of headers the picture check refuses, each walked) read them once:
//   - what a walk needs of a directory (its farthest out-of-line value, its strip and tile
//     entries, the entries naming directories, the next directory's offset) is kept for each
//     file position where a directory lies whole in the file (one that does not is told so by
//     its first two bytes);
//   - directory entries are summed up by blocks of kBlock entries along their lattice (12 bytes
//     apart; each entry's farthest value and the kind of its tag are kept too): a directory at a new
//     position (headers a few bytes apart, each naming a directory at the same offset from
//     itself) costs its blocks, its entries at both ends out of what is kept, and its picked
//     entries (at most 8) read again; a directory of at most 8 entries is read whole instead;
//   - the offsets and byte counts of a strip or tile table are summed up by blocks of kBlock,
//     kBlock^2 and kBlock^3 entries along their lattice (the entries' widths, and where the counts
//     lie beside the offsets): the largest offset and the farthest end of each block. A table
//     read again, or shifted by whole entries (headers a few bytes apart, each naming its tables
//     by offsets from itself), costs a few hundred blocks, not its entries.
// Answers are those of the walk without what is kept, but for one rule: the table blocks the
// walks of a file read are counted against the 64 KiB page of the file their first offset lies
// in, each page at most kTableReadTimes times its bytes (offsets and counts together). A table
// whose blocks would pass that (tables of two widths, SHORT offsets beside LONG counts, pair
// their entries anew for each header a few bytes away, and share no block) is not read, and the
// TIFF measures as one whose directories break off (0). A table read once, or shared by its
// lattice, costs its page two or three times its bytes, so pictures read their tables whole; a
// flood of headers naming tables of two widths reads each page's tables a few times, not once
// for each header. Memory: kDirectorySlots slots for at most kMostDirectories directories (about
// 1.5 MiB, held from the first directory kept on), kMostRegions regions of table blocks (about 3 MiB) and kMostEntryRegions regions
// of directory entries (about 2.4 MiB); past that all of one kind is let go. When memory for it
// cannot be had, the walk reads everything again. Clear() when a file is opened or closed.
//
// Cost: while no region is let go, the directory entries all walks of a file read (Reads) are at
// most the file's bytes + 1,536 (each entry of each of the 12 lattices read once, by whole blocks
// of 64), plus 8 each time a directory is parsed at a position (its picked entries), plus what
// the directories' named lists and strip and tile tables read: of a table of more than 128
// entries, its blocks (at most kTableReadTimes times the file's bytes in all) and up to 63
// entries at each end; of a smaller one, its entries. Each directory a walk takes costs
// at most 64 kept blocks and 126 kept entries besides, without reading.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "base/ByteReader.h"

namespace scan {

class TiffWalks {
public:
    // Up to `count` bytes of the file from 1-based `position` (cut at its end; nothing before its
    // first byte). Valid until the next call.
    using ReadView = std::function<base::ByteView(std::int64_t position, std::size_t count)>;

    // A read function called through a pointer, without owning it.
    class ReadRef {
    public:
        template <class Read>
        explicit ReadRef(const Read& read)
            : read_(&read), call_([](const void* r, std::int64_t position, std::size_t count) {
                  return (*static_cast<const Read*>(r))(position, count);
              }) {}
        base::ByteView operator()(std::int64_t position, std::size_t count) const { return call_(read_, position, count); }

    private:
        const void* read_;
        base::ByteView (*call_)(const void*, std::int64_t, std::size_t);
    };

    static constexpr std::size_t kMaxDirectories = 1024;  // of one file: pages and those they name
    static constexpr std::uint32_t kMaxEntries = 4096;    // of one directory
    static constexpr std::uint32_t kMaxPieces = 1048576;  // strips or tiles of one directory
    static constexpr std::uint32_t kMaxSubDirectories = 256;  // directories one SubIFDs entry names
    static constexpr std::int64_t kBlock = 64;  // a block of one level holds kBlock of the level below
    static constexpr std::size_t kMostDirectories = 4096;
    static constexpr std::size_t kMostRegions = 32;
    static constexpr std::size_t kMostEntryRegions = 64;
    static constexpr std::int64_t kTablePage = 65536;
    static constexpr std::int64_t kTableReadTimes = 16;

    // `tableReadTimes`: of the rule on table reads above.
    explicit TiffWalks(std::int64_t tableReadTimes = kTableReadTimes) : tableReadTimes_(tableReadTimes) {}

    // The length of the TIFF whose header is at 1-based `P` of a file of `fileLength` bytes; 0
    // when its directories or what they name break off. A strip or tile that starts in the file
    // may run past its end: the picture is then a piece, and reaches at most `pieceMore` + 1 bytes
    // past the file's end. `read` is called as a ReadView is (a ReadView, or a lambda called
    // without the cost of one).
    // The last walk's answer is kept: the same walk asked again (a start probed, then handed to
    // its detector) is answered without a step while no table blocks were let go since.
    template <class Read>
    std::int64_t Length(std::int64_t P, std::int64_t fileLength, std::int64_t pieceMore, const Read& read) {
        return LengthBy(P, fileLength, pieceMore, ReadRef(read));
    }
    // False when the first directory's offset `first` of the header at P names none that could
    // lie whole in a file of `fileLength` bytes (one of a single entry would end past its end):
    // Length is then 0, with nothing read.
    static bool FirstMayLieInFile(std::int64_t P, std::uint32_t first, std::int64_t fileLength);
    void Clear();
    // Directory entries and table entries read from the file since Clear: the walks' cost.
    std::int64_t Reads() const { return reads_; }
    // True when a walk since Clear found a table it was not to read (the rule above).
    bool TableRefused() const { return tableRefused_; }

    struct Entry {
        std::uint16_t type = 0;
        std::uint32_t count = 0;
        std::uint32_t value = 0;  // the value itself when it fits in four bytes, else its offset
        std::array<std::uint8_t, 4> inline_{};
    };
    // What a walk needs of one directory, the same from every header.
    struct Directory {
        bool inFile = false;  // 1 to kMaxEntries entries, the directory whole in the file
        std::uint8_t namedCount = 0;
        std::uint32_t next = 0;
        std::int64_t size = 0;
        std::int64_t farthestValue = 0;  // from the header: the farthest end of a value not in its entry
        Entry strips, stripCounts, tiles, tileCounts;
        std::array<Entry, 4> named{};  // entries naming directories; at most one per tag
    };
    // Of some entries of a strip or tile table: the largest offset, the farthest offset + count.
    struct Reach {
        std::uint32_t most = 0;
        std::int64_t farthest = 0;
        void Add(const Reach& r);
    };
    // Entries of a table lie at `offsets` + `w` x k and `counts` + `w2` x k (file positions).
    struct Table {
        std::int64_t offsets = 0;
        std::int64_t counts = 0;
        int w = 4;
        int w2 = 4;
    };

private:
    class Walk;
    std::int64_t LengthBy(std::int64_t P, std::int64_t fileLength, std::int64_t pieceMore, const ReadRef& read);
    // The directory at `at`, as kept or in `scratch_` (valid until the next call). One kept was
    // whole in the file: its bytes are not read again.
    const Directory& DirectoryAt(std::int64_t at, std::int64_t fileLength, const ReadRef& read) {
        if (keep_ && !directories_.empty()) {
            const std::size_t i = DirectorySlot(at);
            if (directoryKeys_[i].round == round_) return directories_[i];
        }
        return ReadDirectory(at, fileLength, read);
    }
    // The same, read from the file.
    const Directory& ReadDirectory(std::int64_t at, std::int64_t fileLength, const ReadRef& read);
    Directory scratch_;
    Reach TableReach(const Table& t, std::int64_t n, const ReadRef& read);
    Reach Entries(const Table& t, std::int64_t k0, std::int64_t k1, const ReadRef& read);

    // Blocks of one lattice: entry k at r + w k and y0 + w2 k; regions of kBlock^3 entries.
    using Lattice = std::tuple<int, int, std::int64_t, std::int64_t>;  // w, w2, r, y0
    // A block's reach as a region holds it: left unset until its block is read (the has bits
    // tell), so that a region is made without writing its 64 KiB.
    struct HeldReach {
        std::uint32_t most;
        std::int64_t farthest;
    };
    struct Region {
        std::array<HeldReach, kBlock * kBlock> level1;
        std::bitset<kBlock * kBlock> has1;
        std::array<HeldReach, kBlock> level2;
        std::bitset<kBlock> has2;
        Reach level3{};
        bool has3 = false;
    };
    // The reach of each of entries k0 to k1 (at most kBlock) into `out`, read at once.
    void EachEntry(const Table& t, std::int64_t k0, std::int64_t k1, const ReadRef& read,
                   HeldReach* out);
    Region& RegionOf(const Table& lattice, std::int64_t region);
    // The reach from each place of a block to its end (a suffix) or from its start to each place
    // (a prefix), of entries (level 0) or of level-1 blocks within a level-2 block (level 1), for
    // the last block of a lattice asked: the tables of headers a few bytes apart begin and end a
    // few entries on from the last ones, in the same blocks, and read no more than the steps.
    // Held for places [from, to) of `block`; let go with the regions.
    struct EndReaches {
        Lattice lattice{};
        int level = -1;
        std::int64_t block = -1;
        std::int64_t from = 0;
        std::int64_t to = 0;
        std::array<HeldReach, kBlock> reach;
    };
    // The reach of places [k, to) of level `level`, `to` the end of the block that holds them.
    Reach Suffix(const Table& lattice, int level, std::int64_t k, std::int64_t to,
                 const ReadRef& read);
    // The reach of places [from, k), `from` the start of the block that holds them.
    Reach Prefix(const Table& lattice, int level, std::int64_t from, std::int64_t k,
                 const ReadRef& read);
    // The reach of level-1 block `k` of the lattice.
    Reach LevelOne(const Table& lattice, std::int64_t k, const ReadRef& read);
    std::array<EndReaches, 2> suffixes_{};
    std::array<EndReaches, 2> prefixes_{};
    void ForgetEnds() {
        for (EndReaches& e : suffixes_) e.level = -1;
        for (EndReaches& e : prefixes_) e.level = -1;
    }
    // False when a page's table reads would pass the bound: the table is not read.
    bool ChargeTable(std::int64_t position, std::int64_t bytes);
    // Block `index` of `level` of the lattice; with `tableFull_` set when a page's table reads
    // would pass the bound (what it gives then is not its reach).
    Reach Block(Region& g, const Table& lattice, int level, std::int64_t index, const ReadRef& read);
    bool tableFull_ = false;

    // Directory entries k0 to k1 of the lattice whose entry k lies at r + 12 k: the farthest end
    // of a value not in its entry, the last entry of each strip and tile tag, the first four
    // entries naming directories (as entry numbers; -1 for none).
    struct EntrySum {
        std::int64_t farthest = 0;
        std::array<std::int64_t, 4> last{-1, -1, -1, -1};
        std::array<std::int64_t, 4> named{-1, -1, -1, -1};
        std::uint8_t namedCount = 0;
        void Add(std::int64_t k, std::uint64_t entry);
        void Add(const EntrySum& s);
    };
    // Entries of kBlock blocks of one lattice: each entry as its kind << 56 | its farthest value.
    struct EntryRegion {
        std::array<std::uint64_t, kBlock * kBlock> entries{};
        std::array<EntrySum, kBlock> blocks{};
        std::bitset<kBlock> has;
    };
    bool SummedDirectory(std::int64_t at, std::uint32_t count, const ReadRef& read, Directory& d);
    EntrySum EntryRange(std::int64_t r, std::int64_t k0, std::int64_t k1, const ReadRef& read);
    EntryRegion& EntryBlock(std::int64_t r, std::int64_t block, const ReadRef& read);

    // The directories one walk has taken (offsets from its header, at most kMaxDirectories): slots
    // stamped with the walk, so that a walk begins without clearing them.
    struct Seen {
        static constexpr int kSlotBits = 12;
        static constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
        static_assert(kSlots >= 4 * kMaxDirectories);
        std::vector<std::uint64_t> slots;  // walk << 32 | offset
        std::uint32_t walk = 0;
        void Begin();
        void Add(std::uint32_t offset);
        // Add to the slots of `walk`, when not there: false when it was.
        static bool Insert(std::uint64_t* slots, std::uint32_t walk, std::uint32_t offset) {
            std::uint64_t& slot = slots[Slot(slots, walk, offset)];
            if (slot >> 32 == walk) return false;
            slot = std::uint64_t{walk} << 32 | offset;
            return true;
        }
        static std::size_t Slot(const std::uint64_t* slots, std::uint32_t walk, std::uint32_t offset) {
            std::size_t i = (offset * 0x9E3779B1u) >> (32 - kSlotBits);
            while (slots[i] >> 32 == walk && static_cast<std::uint32_t>(slots[i]) != offset) {
                i = (i + 1) & (kSlots - 1);
            }
            return i;
        }
    };
    Seen seen_;
    std::vector<std::uint32_t> pending_;  // the directories a walk has yet to take

    // The last walk and its answer, while the table blocks it read are all kept (`letGo` as then).
    struct LastWalk {
        std::int64_t P = 0;  // 0: none
        std::int64_t fileLength = 0;
        std::int64_t pieceMore = 0;
        std::int64_t length = 0;
        std::uint64_t letGo = 0;
    };
    LastWalk last_;
    std::uint64_t letGo_ = 0;  // counts the times table blocks were let go

    bool keep_ = true;  // false: memory for what is kept could not be had
    // The directories kept, by file position: open addressing over kDirectorySlots slots, each
    // stamped with the round of keeping it belongs to (a new round lets all go at once). The
    // slots are had at the first directory kept and held from then on.
    static constexpr int kDirectorySlotBits = 13;
    static constexpr std::size_t kDirectorySlots = std::size_t{1} << kDirectorySlotBits;
    static_assert(kDirectorySlots >= 2 * kMostDirectories);
    // A slot's key apart from its directory, so that a search through the slots reads few bytes;
    // with it the next directory's offset, and beside it (`steps_`) the rest of what a walk's step
    // needs of a directory whole in the file, within its budget, that names nothing and has no
    // strips or tiles (`plain`): a chain of such directories is walked on these alone.
    struct DirectoryKey {
        std::int64_t at = 0;
        std::uint32_t round = 0;
        std::uint32_t next = 0;
    };
    struct Step {
        bool plain = false;
        std::int64_t farthestValue = 0;
        std::int64_t end = 0;  // at + its size
    };
    std::vector<DirectoryKey> directoryKeys_;
    std::vector<Step> steps_;
    std::vector<Directory> directories_;
    std::uint32_t round_ = 1;
    std::size_t keptDirectories_ = 0;  // in this round
    // The keys of this round, as a walk holds them between directories it reads (null: none).
    struct Keys {
        const DirectoryKey* slots;
        const Step* steps;
        std::uint32_t round;
        // The slot of the plain directory kept at `at`; -1 when none.
        std::ptrdiff_t Plain(std::int64_t at) const {
            if (slots == nullptr) return -1;
            const std::size_t i = SlotOf(slots, round, at);
            return slots[i].round == round && steps[i].plain ? static_cast<std::ptrdiff_t>(i) : -1;
        }
    };
    Keys KeptKeys() const {
        if (!keep_ || directories_.empty()) return {nullptr, nullptr, round_};
        return {directoryKeys_.data(), steps_.data(), round_};
    }
    // The slot of the directory at `at`, or the free one it would take.
    std::size_t DirectorySlot(std::int64_t at) const { return SlotOf(directoryKeys_.data(), round_, at); }
    static std::size_t SlotOf(const DirectoryKey* slots, std::uint32_t round, std::int64_t at) {
        std::size_t i =
            (static_cast<std::uint64_t>(at) * 0x9E3779B97F4A7C15u) >> (64 - kDirectorySlotBits);
        while (slots[i].round == round && slots[i].at != at) i = (i + 1) & (kDirectorySlots - 1);
        return i;
    }
    void NextRound();
    std::map<std::pair<Lattice, std::int64_t>, std::unique_ptr<Region>> regions_;
    Region* lastRegion_ = nullptr;  // the region of the last block asked for, whose key is lastKey_
    std::pair<Lattice, std::int64_t> lastKey_{};
    std::map<std::pair<std::int64_t, std::int64_t>, std::unique_ptr<EntryRegion>> entryRegions_;  // (r, region)
    EntryRegion* lastEntryRegion_ = nullptr;
    std::pair<std::int64_t, std::int64_t> lastEntryKey_{};
    std::int64_t reads_ = 0;
    std::unordered_map<std::int64_t, std::int64_t> tablePages_;  // page -> bytes of its blocks read
    bool tableRefused_ = false;
    std::int64_t tableReadTimes_;
};

}  // namespace scan
