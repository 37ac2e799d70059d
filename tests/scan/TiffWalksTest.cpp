#include "scan/TiffWalks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <set>
#include <tuple>
#include <vector>

namespace scan::testing::tiffwalks {
namespace {

using FileBytes = std::vector<std::uint8_t>;
constexpr std::int64_t kPieceMore = 4;

// --- The format read plainly: every header's directories, breadth first, nothing kept. ---------

std::uint64_t Field(const FileBytes& b, std::int64_t at, int size) {  // 0-based; zero outside the file
    std::uint64_t v = 0;
    for (int i = 0; i < size; ++i) {
        const std::int64_t p = at + i;
        if (p >= 0 && p < static_cast<std::int64_t>(b.size())) v |= std::uint64_t{b[static_cast<std::size_t>(p)]} << (8 * i);
    }
    return v;
}

std::int64_t ValueSize(std::uint64_t type) {
    switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: return 8;
        default: return 0;
    }
}

// The length of the TIFF whose header is at 0-based `h`, or 0.
std::int64_t Model(const FileBytes& b, std::int64_t h) {
    const std::int64_t rest = static_cast<std::int64_t>(b.size()) - h;  // bytes of the file from the header
    const std::int64_t budget = 2 + 12 * 4096 + 4 + 16 * 1048576 + 1024;
    std::int64_t end = 8;
    std::deque<std::uint64_t> toWalk{Field(b, h + 4, 4)};
    std::set<std::uint64_t> walked;
    while (!toWalk.empty()) {
        const std::uint64_t ifd = toWalk.front();
        toWalk.pop_front();
        if (walked.count(ifd) != 0) continue;
        if (ifd < 8 || walked.size() == 1024) return 0;
        walked.insert(ifd);
        const auto n = static_cast<std::int64_t>(Field(b, h + static_cast<std::int64_t>(ifd), 2));
        const std::int64_t ifdBytes = 2 + 12 * n + 4;
        if (n < 1 || n > 4096 || static_cast<std::int64_t>(ifd) + ifdBytes > rest) return 0;
        end = std::max(end, static_cast<std::int64_t>(ifd) + ifdBytes);
        std::int64_t read = ifdBytes;
        // tag -> (type, count, value field's offset from the header); the last of each tag.
        struct Field12 { std::uint64_t type, count, at; };
        std::vector<std::pair<std::uint64_t, Field12>> fields;
        int subIfdFields = 0;
        std::vector<Field12> subIfds;
        Field12 so{}, sc{}, to{}, tc{};
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t e = h + static_cast<std::int64_t>(ifd) + 2 + 12 * i;
            const Field12 f{Field(b, e + 2, 2), Field(b, e + 4, 4), static_cast<std::uint64_t>(e + 8 - h)};
            const std::uint64_t tag = Field(b, e, 2);
            const std::int64_t bytes = ValueSize(f.type) * static_cast<std::int64_t>(f.count);
            if (bytes > 4) {
                const auto at = static_cast<std::int64_t>(Field(b, e + 8, 4));
                if (at + bytes > rest) return 0;
                end = std::max(end, at + bytes);
            }
            if (tag == 273) so = f;
            if (tag == 279) sc = f;
            if (tag == 324) to = f;
            if (tag == 325) tc = f;
            if ((tag == 330 || tag == 34665 || tag == 34853 || tag == 40965) && subIfdFields < 4) {
                ++subIfdFields;
                subIfds.push_back(f);
            }
        }
        toWalk.push_back(Field(b, h + static_cast<std::int64_t>(ifd) + 2 + 12 * n, 4));
        if (toWalk.back() == 0) toWalk.pop_back();
        // Where the values of a field lie, from the header: in the field, or where it points.
        auto valuesAt = [&](const Field12& f) -> std::int64_t {
            const std::int64_t bytes = ValueSize(f.type) * static_cast<std::int64_t>(f.count);
            if (bytes <= 4) return static_cast<std::int64_t>(f.at);
            read += bytes;
            return static_cast<std::int64_t>(Field(b, h + static_cast<std::int64_t>(f.at), 4));
        };
        for (const Field12& f : subIfds) {
            if ((f.type != 4 && f.type != 13) || f.count > 256) return 0;
            const std::int64_t at = valuesAt(f);
            if (read > budget) return 0;
            for (std::uint64_t i = 0; i < f.count; ++i) {
                if (const std::uint64_t o = Field(b, h + at + 4 * static_cast<std::int64_t>(i), 4)) toWalk.push_back(o);
            }
        }
        for (const auto& [offsets, counts] : {std::pair{so, sc}, std::pair{to, tc}}) {
            if (offsets.count == 0) continue;
            if (counts.count != offsets.count || offsets.count > 1048576) return 0;
            if ((offsets.type != 3 && offsets.type != 4) || (counts.type != 3 && counts.type != 4)) return 0;
            const std::int64_t oAt = valuesAt(offsets);
            const std::int64_t cAt = valuesAt(counts);
            if (read > budget) return 0;
            const int ow = static_cast<int>(ValueSize(offsets.type));
            const int cw = static_cast<int>(ValueSize(counts.type));
            for (std::uint64_t i = 0; i < offsets.count; ++i) {
                const auto start = static_cast<std::int64_t>(Field(b, h + oAt + ow * static_cast<std::int64_t>(i), ow));
                const auto size = static_cast<std::int64_t>(Field(b, h + cAt + cw * static_cast<std::int64_t>(i), cw));
                if (start > rest) return 0;
                end = std::max(end, std::min(start + size, rest + kPieceMore + 1));
            }
        }
    }
    return end;
}

// --- Seeded floods of TIFF headers and the directories and tables they name. --------------------

using Random = std::mt19937;
std::int64_t Pick(Random& r, std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(r);
}
void Put(FileBytes& b, std::int64_t at, std::uint64_t v, int size) {
    for (int i = 0; i < size; ++i) {
        if (at + i >= 0 && at + i < static_cast<std::int64_t>(b.size())) b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Headers in groups, each group every k bytes and naming its first directory at one place for all
// (shared), at one offset from each (directories shifted with the headers), at absurd offsets or
// below the header's end; directories of 1 to 4,097 entries, chained, looping, naming
// SubIFDs, with out-of-line values; strip and tile tables of SHORT and LONG entries whose counts
// lie anywhere beside their offsets (some tables sharing their offsets), some reaching past the
// file's end, some starting there; a plain TIFF at the end.
FileBytes Flood(std::uint32_t seed, std::vector<std::int64_t>& headers) {
    Random r(seed);
    const bool large = seed % 10 == 0;  // tables of more than 262,144 entries
    FileBytes b(static_cast<std::size_t>(large ? 2600000 : Pick(r, 30000, 400000)));
    for (auto& c : b) c = static_cast<std::uint8_t>(0x80 + r() % 64);
    const auto size = static_cast<std::int64_t>(b.size());
    const std::int64_t headerRoom = Pick(r, 64, 6000);
    std::int64_t cursor = headerRoom + Pick(r, 0, 64);
    auto place = [&](std::int64_t bytes) {
        const std::int64_t at = cursor;
        cursor += bytes + Pick(r, 0, 3) * Pick(r, 0, 40);
        return at;
    };
    const std::int64_t base = Pick(r, 0, 31) * 2;  // the header the structures' offsets are written for
    // Directories that name others (offsets from `base`'s header: elsewhere for the other headers),
    // or that name none, so that a flood of headers all naming one of them are measured by it.
    const bool linked = seed % 2 == 0;

    // Tables.
    struct Table { std::int64_t offsets, counts, n; int ow, cw; };
    std::vector<Table> tables;
    const std::int64_t sizes[] = {1, 2, 3, 63, 64, 65, 127, 128, 129, 200, 1000, 4095, 4096, 4097, 5000, 9000};
    for (int t = Pick(r, 1, 6); t > 0; --t) {
        Table table{0, 0, large && t == 1 ? Pick(r, 270000, 300000) : sizes[Pick(r, 0, 15)], Pick(r, 0, 1) ? 4 : 2,
                    Pick(r, 0, 1) ? 4 : 2};
        if (cursor + 8 * table.n + 2000 > size - 400) break;
        if (!tables.empty() && Pick(r, 0, 2) == 0) {  // another table's offsets with counts of its own
            table = tables.back();
            table.counts = place(table.cw * table.n);
            for (std::int64_t i = 0; i < table.n; ++i) {
                Put(b, table.counts + table.cw * i, static_cast<std::uint64_t>(Pick(r, 0, 3000)), table.cw);
            }
            if (Pick(r, 0, 1)) Put(b, table.counts + table.cw * Pick(r, 0, table.n - 1), 0x7FFFFFFF, table.cw);
            tables.push_back(table);
            continue;
        }
        table.offsets = place(table.ow * table.n);
        table.counts = Pick(r, 0, 3) == 0 ? table.offsets + Pick(r, -8, 8) : place(table.cw * table.n);
        const int past = static_cast<int>(Pick(r, 0, 7));  // 0: none past the end, 1: ends past it, 2: starts past it
        const std::int64_t farthest = Pick(r, 0, 1) ? size / 2 : size - 3100;  // the last strips reach near the end
        for (std::int64_t i = 0; i < table.n; ++i) {
            Put(b, table.offsets + table.ow * i, static_cast<std::uint64_t>(Pick(r, 0, farthest)), table.ow);
        }
        for (std::int64_t i = 0; i < table.n; ++i) {
            Put(b, table.counts + table.cw * i, static_cast<std::uint64_t>(Pick(r, 0, 3000)), table.cw);
        }
        const std::int64_t i = Pick(r, 0, table.n - 1);
        if (past == 1) Put(b, table.counts + table.cw * i, 0x7FFFFFFF, table.cw);
        if (past == 2) Put(b, table.offsets + table.ow * i, static_cast<std::uint64_t>(size + Pick(r, -20, 20)), table.ow);
        tables.push_back(table);
    }

    // Directories, then their links to one another.
    struct Directory { std::int64_t at, n; };
    std::vector<Directory> dirs;
    for (int d = Pick(r, 1, 12); d > 0; --d) {
        const std::int64_t n = Pick(r, 0, 9) == 0 ? (Pick(r, 0, 2) ? 4096 : 4097) : Pick(r, 0, 30) == 0 ? Pick(r, 0, 3) : Pick(r, 8, 24);
        if (cursor + 12 * n + 200 > size - 400) break;
        dirs.push_back({place(2 + 12 * n + 4), n});
    }
    auto rel = [&](std::int64_t at) { return static_cast<std::uint64_t>(std::max<std::int64_t>(0, at - base)); };
    auto someDirectory = [&]() -> std::uint64_t {
        if (dirs.empty() || Pick(r, 0, 40) == 0) return Pick(r, 0, 1) ? 0x7FFFFFF0u : static_cast<std::uint64_t>(Pick(r, 0, 7));
        return rel(dirs[static_cast<std::size_t>(Pick(r, 0, static_cast<std::int64_t>(dirs.size()) - 1))].at);
    };
    // Each directory: a few entries of its own, a strip table and maybe tiles (offsets and counts
    // of one table), maybe directories it names and a value elsewhere; one in eight with tags
    // drawn at random instead (tables' halves of different tables, fields of any type).
    const std::uint16_t tags[] = {256, 257, 258, 270, 273, 279, 324, 325, 330, 34665, 34853, 40965, 1000};
    auto table = [&]() -> const Table* {
        return tables.empty() ? nullptr : &tables[static_cast<std::size_t>(Pick(r, 0, static_cast<std::int64_t>(tables.size()) - 1))];
    };
    for (const Directory& d : dirs) {
        const bool random = Pick(r, 0, 7) == 0;
        const Table* strips = table();
        const Table* tiles = table();
        std::vector<std::uint16_t> own = {256, 257, 273, 279};
        if (Pick(r, 0, 3) == 0) own.insert(own.end(), {324, 325});
        if (linked && Pick(r, 0, 2) == 0) own.push_back(static_cast<std::uint16_t>(tags[Pick(r, 8, 11)]));
        if (Pick(r, 0, 2) == 0) own.push_back(270);
        std::shuffle(own.begin(), own.end(), r);
        Put(b, d.at, static_cast<std::uint64_t>(d.n), 2);
        const std::int64_t entries = std::min<std::int64_t>(d.n, 4096);
        for (std::int64_t i = 0; i < entries; ++i) {
            const std::int64_t e = d.at + 2 + 12 * i;
            const std::uint16_t tag = random ? (i < 40 || Pick(r, 0, 100) == 0 ? tags[Pick(r, 0, 12)] : 1000)
                                             : i < static_cast<std::int64_t>(own.size()) ? own[static_cast<std::size_t>(i)] : 1000;
            std::uint64_t type = random && Pick(r, 0, 5) == 0 ? Pick(r, 0, 14) : 3, count = 1, value = Pick(r, 0, 65535);
            if (tag == 273 || tag == 279 || tag == 324 || tag == 325) {
                const Table* t = random ? table() : tag == 273 || tag == 279 ? strips : tiles;
                if (t != nullptr && Pick(r, 0, 15) != 0) {
                    const bool offsets = tag == 273 || tag == 324;
                    type = (offsets ? t->ow : t->cw) == 4 ? 4 : 3;
                    count = static_cast<std::uint64_t>(t->n);
                    const std::int64_t at = offsets ? t->offsets : t->counts;
                    value = static_cast<std::int64_t>(type == 4 ? 4 : 2) * t->n <= 4 ? Field(b, at, 4) : rel(at);
                } else {
                    type = Pick(r, 3, 4);
                    value = Pick(r, 0, 1) ? Pick(r, 0, size) : 0x7FFFFFFF;
                }
            } else if (tag == 330 || tag == 34665 || tag == 34853 || tag == 40965) {
                type = Pick(r, 0, 9) == 0 ? 3 : Pick(r, 0, 1) ? 4 : 13;
                count = Pick(r, 0, 3) == 0 ? Pick(r, 2, 5) : 1;
                value = someDirectory();
                if (count > 1 && cursor + 40 < size - 400) {
                    const std::int64_t at = place(4 * static_cast<std::int64_t>(count));
                    for (std::uint64_t k = 0; k < count; ++k) Put(b, at + 4 * static_cast<std::int64_t>(k), someDirectory(), 4);
                    value = rel(at);
                }
            } else if (tag == 270 || (random && Pick(r, 0, 3) == 0)) {  // a value elsewhere, maybe past the end
                type = 2;
                count = Pick(r, 5, 80);
                value = Pick(r, 0, 5) == 0 ? static_cast<std::uint64_t>(size) : rel(Pick(r, 0, size - 100));
            }
            Put(b, e, tag, 2);
            Put(b, e + 2, type, 2);
            Put(b, e + 4, count, 4);
            Put(b, e + 8, value, 4);
        }
        const int next = linked ? static_cast<int>(Pick(r, 0, 3)) : 0;  // none, another, itself, anywhere
        Put(b, d.at + 2 + 12 * entries, next == 0 ? 0 : next == 2 ? rel(d.at) : someDirectory(), 4);
    }

    // Headers.
    for (std::int64_t h = base; h + 8 <= headerRoom;) {
        const std::int64_t k = std::vector<std::int64_t>{4, 8, 8, 12, 16, 100}[static_cast<std::size_t>(Pick(r, 0, 5))];
        const int kind = static_cast<int>(std::max<std::int64_t>(0, Pick(r, -3, 3)));  // shared, shifted, absurd, below its end
        const std::uint64_t shifted = someDirectory();
        const std::int64_t shared = dirs.empty() ? 0 : dirs[static_cast<std::size_t>(Pick(r, 0, static_cast<std::int64_t>(dirs.size()) - 1))].at;
        for (std::int64_t j = Pick(r, 1, 80); j > 0 && h + 8 <= headerRoom; --j, h += k) {
            Put(b, h, 0x002A4949, 4);
            Put(b, h + 4,
                kind == 0   ? static_cast<std::uint64_t>(std::max<std::int64_t>(shared - h, 0))
                : kind == 1 ? shifted
                : kind == 2 ? 0x7FFFFFF0u
                            : static_cast<std::uint64_t>(Pick(r, 0, 7)),
                4);
        }
        h += Pick(r, 0, 200);
    }

    // A plain TIFF of one strip at the end: its directory, then its strip.
    const std::int64_t plain = size - 300;
    Put(b, plain, 0x002A4949, 4);
    Put(b, plain + 4, 8, 4);
    Put(b, plain + 8, 2, 2);
    for (const auto& [at, tag, value] : {std::tuple{10, 273, 40}, std::tuple{22, 279, 100}}) {  // offset, byte count
        Put(b, plain + at, static_cast<std::uint64_t>(tag), 2);
        Put(b, plain + at + 2, 4, 2);
        Put(b, plain + at + 4, 1, 4);
        Put(b, plain + at + 8, static_cast<std::uint64_t>(value), 4);
    }
    Put(b, plain + 34, 0, 4);
    headers.clear();
    for (std::int64_t h = 0; h + 4 <= size; ++h) {
        if (Field(b, h, 4) == 0x002A4949) headers.push_back(h);
    }
    return b;
}

TiffWalks::ReadView Reader(const FileBytes& b) {
    return [&b](std::int64_t position, std::size_t count) {
        const auto size = static_cast<std::int64_t>(b.size());
        if (position < 1 || position > size) return base::ByteView{};
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), size - position + 1));
        return base::ByteView(b).subspan(static_cast<std::size_t>(position - 1), n);
    };
}

// Every header of every flood measured as the format says: in the order a scan meets them with
// what the walks before kept, again in another order, and the plain TIFF at the end whole.
TEST(TiffWalks, EveryHeaderIsMeasuredAsItsDirectoriesSay) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<std::int64_t> headers;
        const FileBytes b = Flood(seed, headers);
        const auto size = static_cast<std::int64_t>(b.size());
        const TiffWalks::ReadView read = Reader(b);
        std::vector<std::int64_t> want;
        for (const std::int64_t h : headers) want.push_back(Model(b, h));
        ASSERT_EQ(want.back(), 140);  // the plain TIFF: its strip's end
        TiffWalks walks;
        for (std::size_t i = 0; i < headers.size(); ++i) {
            ASSERT_EQ(walks.Length(headers[i] + 1, size, kPieceMore, read), want[i]) << "header at " << headers[i];
        }
        std::vector<std::size_t> order(headers.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), Random(seed));
        for (const std::size_t i : order) {
            ASSERT_EQ(walks.Length(headers[i] + 1, size, kPieceMore, read), want[i]) << "again, header at " << headers[i];
        }
    }
}

// A header every 8 bytes, each naming one directory of 4,096 entries whose strip tables (65,536
// LONG entries, offsets by the header's own place) lie shifted by 8 bytes for each: the walks read
// fewer entries than the file has bytes, and each header is measured as one alone.
TEST(TiffWalks, HeadersNamingOneDirectoryAndShiftedTablesReadThemOnce) {
    constexpr std::int64_t kHeaders = 2000, kEntries = 4096, kStrips = 65536;
    const std::int64_t directoryAt = 8 * kHeaders;
    const std::int64_t tablesAt = directoryAt + 2 + 12 * kEntries + 4;
    FileBytes b(static_cast<std::size_t>(tablesAt + 8 * kStrips + 100000), 0x80);
    for (std::int64_t k = 0; k < kHeaders; ++k) {
        Put(b, 8 * k, 0x002A4949, 4);
        Put(b, 8 * k + 4, static_cast<std::uint64_t>(directoryAt - 8 * k), 4);
    }
    Put(b, directoryAt, kEntries, 2);
    Put(b, directoryAt + 2, 273 | (4u << 16), 4);
    Put(b, directoryAt + 6, kStrips, 4);
    Put(b, directoryAt + 10, static_cast<std::uint64_t>(tablesAt), 4);
    Put(b, directoryAt + 14, 279 | (4u << 16), 4);
    Put(b, directoryAt + 18, kStrips, 4);
    Put(b, directoryAt + 22, static_cast<std::uint64_t>(tablesAt + 4 * kStrips), 4);
    for (std::int64_t i = 2; i < kEntries; ++i) Put(b, directoryAt + 2 + 12 * i, 1000 | (3ull << 16) | (2ull << 32), 8);
    for (std::int64_t i = 0; i < kStrips; ++i) {
        Put(b, tablesAt + 4 * i, 16 + static_cast<std::uint64_t>(i % 977), 4);
        Put(b, tablesAt + 4 * (kStrips + i), i == kStrips / 3 ? 900000 : 8, 4);
    }
    const auto size = static_cast<std::int64_t>(b.size());
    const TiffWalks::ReadView read = Reader(b);
    TiffWalks walks;
    for (std::int64_t k = 0; k < kHeaders; ++k) {
        const std::int64_t length = walks.Length(8 * k + 1, size, kPieceMore, read);
        if (k % 97 == 0) {
            ASSERT_EQ(length, Model(b, 8 * k)) << "header " << k;
        }
        TiffWalks alone;
        if (k % 499 == 0) {
            ASSERT_EQ(alone.Length(8 * k + 1, size, kPieceMore, read), length) << "header " << k;
        }
    }
    EXPECT_LT(walks.Reads(), size);
}

// Two directories whose strip tables share their offsets, each with byte counts of its own (one
// of them reaching far): each header is measured by its own counts.
TEST(TiffWalks, TablesSharingTheirOffsetsAreMeasuredByTheirOwnCounts) {
    constexpr std::int64_t kStrips = 5000;
    FileBytes b(400000, 0x80);
    const std::int64_t offsetsAt = 1000, countsAt[] = {30000, 60000}, directoryAt[] = {100000, 100100};
    for (std::int64_t i = 0; i < kStrips; ++i) {
        Put(b, offsetsAt + 4 * i, static_cast<std::uint64_t>(90000 + i), 4);
        Put(b, countsAt[0] + 4 * i, 10, 4);
        Put(b, countsAt[1] + 4 * i, i == 2777 ? 250000 : 10, 4);
    }
    const std::int64_t headers[] = {8, 16};
    for (int t = 0; t < 2; ++t) {
        const std::int64_t h = headers[t], d = directoryAt[t];
        Put(b, h, 0x002A4949, 4);
        Put(b, h + 4, static_cast<std::uint64_t>(d - h), 4);
        Put(b, d, 2, 2);
        Put(b, d + 2, 273 | (4u << 16) | (std::uint64_t{kStrips} << 32), 8);
        Put(b, d + 10, static_cast<std::uint64_t>(offsetsAt - h), 4);
        Put(b, d + 14, 279 | (4u << 16) | (std::uint64_t{kStrips} << 32), 8);
        Put(b, d + 22, static_cast<std::uint64_t>(countsAt[t] - h), 4);
        Put(b, d + 26, 0, 4);
    }
    TiffWalks walks;
    const TiffWalks::ReadView read = Reader(b);
    for (const std::int64_t h : headers) {
        EXPECT_EQ(walks.Length(h + 1, static_cast<std::int64_t>(b.size()), kPieceMore, read), Model(b, h)) << h;
    }
    EXPECT_NE(Model(b, headers[0]) + headers[0], Model(b, headers[1]) + headers[1]);
}

}  // namespace
}  // namespace scan::testing::tiffwalks
