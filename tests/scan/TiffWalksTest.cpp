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

// The length of the TIFF whose header is at 0-based `h`, or 0. The walks answer so too while no
// page of the file has had its table blocks read kTableReadTimes times its bytes (TableRefused
// false); past that, a TIFF whose table would be read again there measures 0.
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

// A directory at `at` of two entries: strip offsets and byte counts of `strips` each, of the types
// given (3 SHORT, 4 LONG), their tables at `offsets` and `counts` from the header; no next one.
void PutStripDirectory(FileBytes& b, std::int64_t at, std::uint32_t offsetsType,
                       std::uint32_t countsType, std::int64_t strips, std::uint64_t offsets,
                       std::uint64_t counts) {
    Put(b, at, 2, 2);
    Put(b, at + 2, 273 | (offsetsType << 16), 4);
    Put(b, at + 6, static_cast<std::uint64_t>(strips), 4);
    Put(b, at + 10, offsets, 4);
    Put(b, at + 14, 279 | (countsType << 16), 4);
    Put(b, at + 18, static_cast<std::uint64_t>(strips), 4);
    Put(b, at + 22, counts, 4);
    Put(b, at + 26, 0, 4);
}

// Headers in groups, each group every k bytes and naming its first directory at one place for all
// (shared), at one offset from each (directories shifted with the headers, in a region whose bytes
// repeat so that each finds a directory there, or where one lies for the first), at absurd offsets
// or below the header's end; directories of 1 to 4,097 entries, chained, looping, naming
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

    // In half the floods, a region whose bytes repeat every 8, 12, 24 or 48 bytes, so that a
    // directory (of 1 to 4,096 entries, its entries and next offset drawn as above, some naming
    // places in the region) parses at each of its phases: headers naming it at one offset from
    // themselves walk directories shifted with them. Drawn apart, so the floods are otherwise as
    // they were.
    Random p(seed * 7919 + 1);
    std::int64_t periodicAt = -1, period = 0;
    if (seed % 4 == 1 || seed % 4 == 2) {
        period = std::vector<std::int64_t>{8, 12, 24, 48}[static_cast<std::size_t>(Pick(p, 0, 3))];
        const std::int64_t n = Pick(p, 0, 3) == 0 ? Pick(p, 4090, 4096) : Pick(p, 0, 1) ? Pick(p, 1, 30) : Pick(p, 60, 300);
        const std::int64_t length = headerRoom + 3 * period + 2 + 12 * n + 4;
        if (cursor + length < size - 400) {
            periodicAt = cursor;
            cursor += length + Pick(p, 0, 40);
            std::vector<std::uint8_t> t(static_cast<std::size_t>(period));
            for (auto& c : t) c = static_cast<std::uint8_t>(Pick(p, 0, 255));
            auto putT = [&](std::int64_t at, std::uint64_t v, int bytes) {
                for (int i = 0; i < bytes; ++i) t[static_cast<std::size_t>((at + i) % period)] = static_cast<std::uint8_t>(v >> (8 * i));
            };
            // A place in the region from each header, mostly where a directory starts.
            auto inRegion = [&] { return static_cast<std::uint64_t>(periodicAt - base + (Pick(p, 0, 3) ? period * Pick(p, 0, 2) : Pick(p, 0, 2 * period))); };
            auto another = [&]() -> std::uint64_t {
                return dirs.empty() ? 0 : rel(dirs[static_cast<std::size_t>(Pick(p, 0, static_cast<std::int64_t>(dirs.size()) - 1))].at);
            };
            // The next offset lies where entry n's tag and type would; an entry whose bytes the
            // count's are holds a value of no type, or one in the entry.
            const std::int64_t nextAt = (2 + 12 * n) % period;
            const std::uint64_t next = Pick(p, 0, 1) ? 0 : Pick(p, 0, 1) ? inRegion() : another();
            const bool pair = period == 48 && nextAt != 2 && nextAt != 14 && Pick(p, 0, 1) == 0;  // tables' halves at 2, 14
            const Table* paired = tables.empty() ? nullptr : &tables[static_cast<std::size_t>(Pick(p, 0, static_cast<std::int64_t>(tables.size()) - 1))];
            for (std::int64_t at = 2; at < period + 2; at += 12) {  // an entry at each phase
                const bool overCount = at + 12 > period;
                const std::uint16_t tag = overCount ? 1000 : pair && at <= 14 ? (at == 2 ? 273 : 279) : tags[Pick(p, 0, 12)];
                std::uint64_t type = Pick(p, 0, 4) == 0 ? Pick(p, 0, 14) : std::vector<std::uint64_t>{2, 3, 4, 13}[static_cast<std::size_t>(Pick(p, 0, 3))];
                std::uint64_t count = Pick(p, 0, 2) == 0 ? Pick(p, 0, 3000) : Pick(p, 1, 4);
                std::uint64_t value = Pick(p, 0, 1) ? rel(Pick(p, 0, size)) : static_cast<std::uint64_t>(Pick(p, 0, 1000));
                if (overCount) {
                    type = period == 8 ? 0 : 3;
                    count = 1;
                } else if ((tag == 273 || tag == 279 || tag == 324 || tag == 325) && paired != nullptr && (pair || Pick(p, 0, 2) != 0)) {
                    const Table& tb = pair && at <= 14 ? *paired : tables[static_cast<std::size_t>(Pick(p, 0, static_cast<std::int64_t>(tables.size()) - 1))];
                    const bool offsets = tag == 273 || tag == 324;
                    type = (offsets ? tb.ow : tb.cw) == 4 ? 4 : 3;
                    count = static_cast<std::uint64_t>(tb.n);
                    value = static_cast<std::int64_t>(type == 4 ? 4 : 2) * tb.n <= 4 ? Field(b, offsets ? tb.offsets : tb.counts, 4)
                                                                                   : rel(offsets ? tb.offsets : tb.counts);
                } else if (tag == 330 || tag == 34665 || tag == 34853 || tag == 40965) {
                    count = 1;
                    value = Pick(p, 0, 1) ? inRegion() : another();
                } else if (Pick(p, 0, 1)) {  // a value in the entry
                    count = 1;
                }
                putT(at, tag, 2);
                putT(at + 2, type, 2);
                putT(at + 4, count, 4);
                putT(at + 8, value, 4);
            }
            putT(nextAt, next, 4);
            if ((nextAt - 2) % 12 == 0 && next != 0 && period != 8) putT(nextAt + 4, 1, 4);  // that entry: one value
            putT(0, static_cast<std::uint64_t>(n), 2);
            for (std::int64_t i = 0; i < length; ++i) b[static_cast<std::size_t>(periodicAt + i)] = t[static_cast<std::size_t>(i % period)];
            // Entries of their own here and there, mostly where entries of a directory at the
            // region's start lie: strip and tile tables' halves (one table's both, or another's),
            // entries naming directories, values that reach far, near the file's end or past it.
            const Table* other = tables.empty() ? nullptr : &tables[static_cast<std::size_t>(Pick(p, 0, static_cast<std::int64_t>(tables.size()) - 1))];
            for (std::int64_t j = Pick(p, 0, 60); j > 0; --j) {
                const std::int64_t at = periodicAt + (Pick(p, 0, 3) ? 2 + 12 * Pick(p, 0, (length - 14) / 12) : Pick(p, 0, length - 12));
                const std::uint16_t tag = std::vector<std::uint16_t>{273, 279, 273, 279, 324, 325, 330, 34665, 270}[static_cast<std::size_t>(Pick(p, 0, 8))];
                std::uint64_t type = 2, count = static_cast<std::uint64_t>(Pick(p, 5, 80)), value = 0;
                if (tag == 270) {
                    value = (Pick(p, 0, 2) ? rel(Pick(p, size / 2, size - 4000)) : rel(size - Pick(p, 0, 3000))) - count;
                } else if (tag == 330 || tag == 34665) {
                    type = 4;
                    count = 1;
                    value = Pick(p, 0, 1) ? inRegion() : another();
                } else if (other != nullptr) {
                    const Table& tb = Pick(p, 0, 3) ? *other : tables[static_cast<std::size_t>(Pick(p, 0, static_cast<std::int64_t>(tables.size()) - 1))];
                    const bool offsets = tag == 273 || tag == 324;
                    type = (offsets ? tb.ow : tb.cw) == 4 ? 4 : 3;
                    count = static_cast<std::uint64_t>(tb.n);
                    value = static_cast<std::int64_t>(type == 4 ? 4 : 2) * tb.n <= 4 ? Field(b, offsets ? tb.offsets : tb.counts, 4)
                                                                                   : rel(offsets ? tb.offsets : tb.counts);
                }
                Put(b, at, tag, 2);
                Put(b, at + 2, type, 2);
                Put(b, at + 4, count, 4);
                Put(b, at + 8, value, 4);
            }
        }
    }

    // Headers.
    for (std::int64_t h = base; h + 8 <= headerRoom;) {
        std::int64_t k = std::vector<std::int64_t>{4, 8, 8, 12, 16, 100}[static_cast<std::size_t>(Pick(r, 0, 5))];
        int kind = static_cast<int>(std::max<std::int64_t>(0, Pick(r, -3, 3)));  // shared, shifted, absurd, below its end
        const std::uint64_t shifted = someDirectory();
        const std::int64_t shared = dirs.empty() ? 0 : dirs[static_cast<std::size_t>(Pick(r, 0, static_cast<std::int64_t>(dirs.size()) - 1))].at;
        std::uint64_t intoRegion = 0;  // kind 4: the same offset into the repeating region from each
        if (periodicAt >= 0 && Pick(p, 0, 1) == 0) {
            kind = 4;
            k = Pick(p, 0, 1) ? period : std::vector<std::int64_t>{4, 8, 12, 24, 48}[static_cast<std::size_t>(Pick(p, 0, 4))];
            h += (period - (h - base) % period) % period;  // the first finds a directory at the region's start
            intoRegion = static_cast<std::uint64_t>(periodicAt - base + (Pick(p, 0, 2) ? 0 : Pick(p, 0, period - 1)));
        }
        for (std::int64_t j = Pick(r, 1, 80); j > 0 && h + 8 <= headerRoom; --j, h += k) {
            Put(b, h, 0x002A4949, 4);
            Put(b, h + 4,
                kind == 0   ? static_cast<std::uint64_t>(std::max<std::int64_t>(shared - h, 0))
                : kind == 1 ? shifted
                : kind == 2 ? 0x7FFFFFF0u
                : kind == 4 ? intoRegion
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

// The header at `h` measured `want` by the unbounded walks; by the bounded ones so too or, once a
// table was refused, 0.
void ExpectMeasured(TiffWalks& walks, TiffWalks& bounded, std::int64_t h, std::int64_t size,
                    const TiffWalks::ReadView& read, std::int64_t want, const char* when) {
    ASSERT_EQ(walks.Length(h + 1, size, kPieceMore, read), want) << when << ", header at " << h;
    const std::int64_t length = bounded.Length(h + 1, size, kPieceMore, read);
    if (length != want) {
        ASSERT_EQ(length, 0) << when << ", header at " << h;
        ASSERT_TRUE(bounded.TableRefused()) << when << ", header at " << h;
    }
}

// Every header of every flood measured as the format says: in the order a scan meets them with
// what the walks before kept, again in another order, and the plain TIFF at the end whole. With
// the bound on table reads, each is measured so or, once a table was refused, 0.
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
        TiffWalks walks(std::int64_t{1} << 40), bounded;
        for (std::size_t i = 0; i < headers.size(); ++i) {
            ExpectMeasured(walks, bounded, headers[i], size, read, want[i], "in order");
            if (HasFatalFailure()) return;
        }
        ASSERT_FALSE(walks.TableRefused());
        std::vector<std::size_t> order(headers.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), Random(seed));
        for (const std::size_t i : order) {
            ASSERT_EQ(walks.Length(headers[i] + 1, size, kPieceMore, read), want[i]) << "again, header at " << headers[i];
        }
    }
}

// A start probed, then handed to its detector, asks its walk twice in a row; some are asked again
// after the next. Every answer is the format's; with the bound on table reads, that or, once a
// table was refused, 0.
TEST(TiffWalks, AHeaderAskedAgainIsMeasuredAsItsDirectoriesSay) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::vector<std::int64_t> headers;
        const FileBytes b = Flood(seed, headers);
        const auto size = static_cast<std::int64_t>(b.size());
        const TiffWalks::ReadView read = Reader(b);
        TiffWalks walks(std::int64_t{1} << 40), bounded;
        auto ask = [&](std::int64_t h, std::int64_t want, const char* when) {
            ExpectMeasured(walks, bounded, h, size, read, want, when);
        };
        std::vector<std::int64_t> want;
        for (std::size_t i = 0; i < headers.size(); ++i) {
            want.push_back(Model(b, headers[i]));
            ask(headers[i], want[i], "first");
            ask(headers[i], want[i], "again");
            if (i % 3 == 1) ask(headers[i - 1], want[i - 1], "after the next");
        }
    }
}

// Blocks of m headers 48 bytes apart, each naming a directory among 2 m after them (48 bytes apart,
// directory y like directory y - m): directory y leads on to the one i + p(y mod m) places on for
// the header i places into its block, so each header walks a chain of its own through the same
// directories. p drawn as a shuffle (chains that loop back), at random (chains that join), as
// y + 1 (chains past 1,024 directories) or with ends and broken directories; each directory with
// a text of its own length and maybe a strip. Every header (every 17th of long blocks) is measured
// as the format says, in the order a scan meets them and again in another.
TEST(TiffWalks, HeadersWalkingChainsOfTheirOwnAreMeasuredAsTheFormatSays) {
    constexpr std::int64_t kStep = 48;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        Random r(seed);
        const int kind = static_cast<int>(seed % 4);  // shuffle, at random, y + 1, ends and breaks
        const std::int64_t m = kind == 2 ? 1100 : Pick(r, 20, 300);
        const std::int64_t blockBytes = 3 * kStep * m;
        const std::int64_t blocks = Pick(r, 1, 3);
        FileBytes b(static_cast<std::size_t>(blocks * blockBytes + 4000), 0x80);
        std::vector<std::int64_t> headers;
        for (std::int64_t block = 0; block < blocks; ++block) {
            const std::int64_t base = block * blockBytes, dirs = kStep * m;
            std::vector<std::int64_t> p(static_cast<std::size_t>(m));
            for (std::int64_t y = 0; y < m; ++y) p[static_cast<std::size_t>(y)] = kind == 2 ? (y + 1) % m : y;
            if (kind == 0) std::shuffle(p.begin(), p.end(), r);
            if (kind == 1 || kind == 3) {
                for (auto& v : p) v = Pick(r, 0, m - 1);
            }
            for (std::int64_t i = 0; i < m; ++i) {
                Put(b, base + kStep * i, 0x002A4949, 4);
                Put(b, base + kStep * i + 4, static_cast<std::uint64_t>(dirs + kStep * (Pick(r, 0, m - 1) - i)), 4);
                headers.push_back(base + kStep * i);
            }
            for (std::int64_t y = 0; y < 2 * m; ++y) {
                const std::int64_t d = base + dirs + kStep * y, q = y % m;
                const bool broken = kind == 3 && q % 37 == 5, end = kind == 3 && q % 11 == 3;
                const bool strip = q % 5 == 0;
                Put(b, d, broken ? 0 : strip ? 3 : 1, 2);
                Put(b, d + 2, 270 | (2u << 16), 4);  // a text of 5 to 54 bytes, elsewhere
                Put(b, d + 6, static_cast<std::uint64_t>(5 + q % 50), 4);
                // Some past the block, farther than any directory (and, near the file's end, past it).
                const bool far = q % 13 == 2;
                Put(b, d + 10, static_cast<std::uint64_t>(far ? blockBytes + 100 + q : 40 + 13 * q), 4);
                if (strip) {
                    Put(b, d + 14, 273 | (4u << 16) | (1ull << 32), 8);
                    Put(b, d + 22, static_cast<std::uint64_t>(100 + q), 4);
                    Put(b, d + 26, 279 | (4u << 16) | (1ull << 32), 8);
                    Put(b, d + 34, static_cast<std::uint64_t>(7 * q), 4);
                }
                const std::int64_t next = end ? 0 : dirs + kStep * p[static_cast<std::size_t>(q)];
                Put(b, d + (strip ? 38 : 14), static_cast<std::uint64_t>(next), 4);
            }
        }
        const auto size = static_cast<std::int64_t>(b.size());
        const TiffWalks::ReadView read = Reader(b);
        TiffWalks walks;
        std::vector<std::pair<std::int64_t, std::int64_t>> checked;  // header, its length
        for (std::size_t i = 0; i < headers.size(); ++i) {
            const std::int64_t length = walks.Length(headers[i] + 1, size, kPieceMore, read);
            if (m < 1000 || i % 17 == 0) {
                ASSERT_EQ(length, Model(b, headers[i])) << "header at " << headers[i];
                checked.emplace_back(headers[i], length);
            }
        }
        std::shuffle(checked.begin(), checked.end(), r);
        for (const auto& [h, length] : checked) {
            ASSERT_EQ(walks.Length(h + 1, size, kPieceMore, read), length) << "again, header at " << h;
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

// A header every 8 bytes, each naming one directory whose strip offsets are SHORT and byte counts
// LONG (65,536 of each, by the header's own place): each header pairs the tables' entries anew,
// so no block is shared. The walks read each page's tables a bounded number of times, not once
// for each header: every header is measured as the format says or, once its tables' page is
// spent, 0; the first ones as the format says. A TIFF after them whose tables of two widths lie
// on pages of their own is measured as the format says.
TEST(TiffWalks, TablesOfTwoWidthsAreReadABoundedNumberOfTimes) {
    constexpr std::int64_t kHeaders = 2000, kStrips = 65536;
    const std::int64_t directoryAt = 8 * kHeaders;
    const std::int64_t tablesAt = directoryAt + 2 + 12 * 2 + 4;
    const std::int64_t lastAt = tablesAt + 6 * kStrips + 300000;  // the TIFF after them
    FileBytes b(static_cast<std::size_t>(lastAt + 8 + 30 + 6 * kStrips + 100000), 0x80);
    auto tiff = [&](std::int64_t h, std::int64_t directory, std::int64_t tables) {
        PutStripDirectory(b, directory, 3, 4, kStrips, static_cast<std::uint64_t>(tables - h),
                          static_cast<std::uint64_t>(tables + 2 * kStrips - h));
        for (std::int64_t i = 0; i < kStrips; ++i) {
            Put(b, tables + 2 * i, static_cast<std::uint64_t>(9000 + (i * 7919) % 50000), 2);
            Put(b, tables + 2 * kStrips + 4 * i, static_cast<std::uint64_t>((i * 104729) % 300000), 4);
        }
    };
    tiff(0, directoryAt, tablesAt);
    for (std::int64_t k = 0; k < kHeaders; ++k) {
        Put(b, 8 * k, 0x002A4949, 4);
        Put(b, 8 * k + 4, static_cast<std::uint64_t>(directoryAt - 8 * k), 4);
    }
    Put(b, lastAt, 0x002A4949, 4);
    Put(b, lastAt + 4, 8, 4);
    tiff(lastAt, lastAt + 8, lastAt + 40);
    const auto size = static_cast<std::int64_t>(b.size());
    const TiffWalks::ReadView read = Reader(b);
    TiffWalks walks;
    for (std::int64_t k = 0; k < kHeaders; ++k) {
        const std::int64_t length = walks.Length(8 * k + 1, size, kPieceMore, read);
        if (k < 4 || k % 97 == 0) {
            const std::int64_t want = Model(b, 8 * k);
            ASSERT_GT(want, 0) << "header " << k;
            if (k < 4 || length != 0) {
                ASSERT_EQ(length, want) << "header " << k;
            }
        }
    }
    EXPECT_TRUE(walks.TableRefused());
    EXPECT_LT(walks.Reads(), size);
    const std::int64_t want = Model(b, lastAt);
    ASSERT_GT(want, 0);
    EXPECT_EQ(walks.Length(lastAt + 1, size, kPieceMore, read), want);
}

// Headers 8 bytes apart naming one directory, whose strip tables lie by each header's place, so
// that each header's tables are the last one's two entries on. The strips' ends rise or fall
// along the tables, and stand out at the last entry of each block of 64 (or 4,096) entries where
// they fall, at the first where they rise: so each header's farthest end lies at one of its
// tables' ends, in a block its tables hold only part of. Asked in order, backwards and at random,
// each is measured as the format says.
TEST(TiffWalks, TablesSlidingEntryByEntryAreMeasuredByTheirOwnEnds) {
    constexpr std::int64_t kHeaders = 300, kStrips = 8300;
    const std::int64_t directoryAt = 8 * kHeaders;
    const std::int64_t tablesAt = directoryAt + 2 + 12 * 2 + 4 + 3;  // odd: off the blocks' grid
    const std::int64_t entries = kStrips + 2 * kHeaders;
    for (const std::int64_t block : {64, 4096}) {
        for (const bool rising : {true, false}) {
            SCOPED_TRACE(std::string(rising ? "rising" : "falling") + " by blocks of " +
                         std::to_string(block));
            FileBytes b(static_cast<std::size_t>(tablesAt + 8 * entries + 70000), 0x80);
            for (std::int64_t k = 0; k < kHeaders; ++k) {
                Put(b, 8 * k, 0x002A4949, 4);
                Put(b, 8 * k + 4, static_cast<std::uint64_t>(directoryAt - 8 * k), 4);
            }
            PutStripDirectory(b, directoryAt, 4, 4, kStrips, static_cast<std::uint64_t>(tablesAt),
                              static_cast<std::uint64_t>(tablesAt + 4 * entries));
            // Entries for every header's tables (each header's first is entry 2k): the offsets,
            // then the counts. The strips end past the tables, so their ends measure the TIFF.
            Random random(static_cast<std::uint32_t>(block + rising));
            const std::int64_t first = (tablesAt + 1) / 4;  // the lattice's entry at tablesAt
            for (std::int64_t i = 0; i < entries; ++i) {
                const std::int64_t place = (first + i) % block;
                const bool stands = rising ? place == 0 : place == block - 1;
                const std::int64_t along = rising ? i : entries - i;
                Put(b, tablesAt + 4 * i,
                    static_cast<std::uint64_t>(80000 + 3 * along + Pick(random, 0, 2) +
                                               (stands ? 30000 : 0)),
                    4);
                Put(b, tablesAt + 4 * entries + 4 * i,
                    static_cast<std::uint64_t>(Pick(random, 1, 9)), 4);
            }
            const auto size = static_cast<std::int64_t>(b.size());
            const TiffWalks::ReadView read = Reader(b);
            std::vector<std::int64_t> want;
            for (std::int64_t k = 0; k < kHeaders; ++k) want.push_back(Model(b, 8 * k));
            std::vector<std::int64_t> order(kHeaders);
            for (std::int64_t k = 0; k < kHeaders; ++k) order[static_cast<std::size_t>(k)] = k;
            std::vector<std::vector<std::int64_t>> orders{
                order, {order.rbegin(), order.rend()}, order};
            std::shuffle(orders[2].begin(), orders[2].end(), random);
            for (const std::vector<std::int64_t>& asked : orders) {
                TiffWalks walks(std::int64_t{1} << 40);
                for (const std::int64_t k : asked) {
                    const std::int64_t w = want[static_cast<std::size_t>(k)];
                    ASSERT_GT(w, 0) << "header " << k;
                    ASSERT_EQ(walks.Length(8 * k + 1, size, kPieceMore, read), w) << "header " << k;
                }
            }
        }
    }
}

// Two headers whose directories name the same tables of two widths, on a page already spent: the
// first is refused with nothing of its tables kept, so the second is refused too, not measured
// by what the first began to read.
TEST(TiffWalks, ATableRefusedPartWayKeepsNothingForTheNextWalk) {
    constexpr std::int64_t kStrips = 4096;
    constexpr std::int64_t kTables = 16383;  // the offsets' first entry a multiple of kStrips
    FileBytes b(static_cast<std::size_t>(kTables + 6 * kStrips + 1000), 0x80);
    for (const std::int64_t h : {0, 8}) {
        const std::int64_t directory = 100 + 4 * h;
        Put(b, h, 0x002A4949, 4);
        Put(b, h + 4, static_cast<std::uint64_t>(directory - h), 4);
        PutStripDirectory(b, directory, 3, 4, kStrips, static_cast<std::uint64_t>(kTables - h),
                          static_cast<std::uint64_t>(kTables + 2 * kStrips - h));
    }
    for (std::int64_t i = 0; i < kStrips; ++i) {
        Put(b, kTables + 2 * i, 50, 2);
        Put(b, kTables + 2 * kStrips + 4 * i, 10, 4);
    }
    const auto size = static_cast<std::int64_t>(b.size());
    const TiffWalks::ReadView read = Reader(b);
    ASSERT_GT(Model(b, 0), 0);
    ASSERT_GT(Model(b, 8), 0);
    TiffWalks spent(0);
    EXPECT_EQ(spent.Length(1, size, kPieceMore, read), 0);
    EXPECT_TRUE(spent.TableRefused());
    EXPECT_EQ(spent.Length(9, size, kPieceMore, read), 0);
}

// Headers `step` bytes apart, each naming a directory at the same offset from itself, in bytes
// that repeat so that each header finds a whole directory of 4,095 or 4,096 entries there (every
// directory at a new position): the walks read fewer entries than the file has bytes, and each
// header is measured as the format says and as one alone.
TEST(TiffWalks, HeadersNamingDirectoriesShiftedWithThemReadTheirEntriesOnce) {
    struct Layout {
        std::int64_t step, headers, entries;
        std::vector<std::tuple<std::int64_t, std::uint64_t, int>> pattern;  // (phase, value, bytes)
    };
    const Layout layouts[] = {
        // 8 bytes: the entries of three lattices, all of types no reader knows; the next offset 0.
        {8, 2000, 4096, {{0, 4096, 2}, {2, 0, 2}, {4, 0, 2}, {6, 0x03E8, 2}}},
        // 48 bytes: one lattice, four entries further for each header: a strip at 16 of 8 bytes,
        // a text of 300 bytes at 200, the next offset 0.
        {48, 600, 4095,
         {{2, 273 | (4u << 16), 4}, {6, 1, 4}, {10, 16, 4},
          {14, 279 | (3u << 16), 4}, {18, 1, 4}, {22, 8, 4},
          {26, 270 | (2u << 16), 4}, {30, 300, 4}, {34, 200, 4},
          {38, 0, 4}, {42, 1, 4}, {46, 0, 2}, {0, 4095, 2}}},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.step);
        const std::int64_t offset = l.step * l.headers;
        const std::int64_t regionBytes = l.step * l.headers + 12 * l.entries + 100;
        FileBytes b(static_cast<std::size_t>(offset + regionBytes + 1000), 0x80);
        std::vector<std::uint8_t> t(static_cast<std::size_t>(l.step));
        for (const auto& [phase, value, bytes] : l.pattern) {
            for (int i = 0; i < bytes; ++i) t[static_cast<std::size_t>(phase + i)] = static_cast<std::uint8_t>(value >> (8 * i));
        }
        for (std::int64_t i = 0; i < regionBytes; ++i) b[static_cast<std::size_t>(offset + i)] = t[static_cast<std::size_t>(i % l.step)];
        for (std::int64_t k = 0; k < l.headers; ++k) {
            Put(b, l.step * k, 0x002A4949, 4);
            Put(b, l.step * k + 4, static_cast<std::uint64_t>(offset), 4);
        }
        const auto size = static_cast<std::int64_t>(b.size());
        const TiffWalks::ReadView read = Reader(b);
        TiffWalks walks;
        for (std::int64_t k = 0; k < l.headers; ++k) {
            const std::int64_t length = walks.Length(l.step * k + 1, size, kPieceMore, read);
            if (k % 97 == 0) {
                const std::int64_t want = Model(b, l.step * k);
                ASSERT_GT(want, 0) << "header " << k;
                ASSERT_EQ(length, want) << "header " << k;
                TiffWalks alone;
                ASSERT_EQ(alone.Length(l.step * k + 1, size, kPieceMore, read), want) << "header " << k;
            }
        }
        EXPECT_LT(walks.Reads(), size);
    }
}

// One directory of 300 entries whose strip tags recur and which names five directories: each
// header is measured by the last entry of each strip tag, the farthest value and the first four
// directories named, wherever in the directory they lie.
TEST(TiffWalks, TheEntriesADirectoryIsMeasuredByLieAnywhereInIt) {
    struct Case {
        const char* what;
        std::vector<std::tuple<std::int64_t, std::uint64_t, std::uint64_t, std::uint64_t>> entries;  // (index, tag | type << 16, count, value)
        std::int64_t want;
    };
    constexpr std::uint64_t kLong = 4u << 16, kIfd = 13u << 16, kAscii = 2u << 16;
    const Case cases[] = {
        {"the last offsets and counts", {{10, 273 | kLong, 100, 6000}, {40, 279 | kLong, 100, 6400}, {150, 273 | kLong, 200, 7000}, {290, 279 | kLong, 200, 7800}}, 16209},
        {"the first four directories named", {{20, 330 | kLong, 1, 9000}, {80, 34665 | kIfd, 1, 9100}, {140, 330 | kLong, 1, 9200}, {200, 34853 | kLong, 1, 9300}, {260, 40965 | kLong, 1, 9400}}, 15000},
        {"the first four directories named, close together", {{2, 330 | kLong, 1, 9000}, {5, 330 | kLong, 1, 9100}, {8, 34665 | kLong, 1, 9200}, {11, 330 | kIfd, 1, 9300}, {14, 330 | kLong, 1, 9400}}, 15000},
        {"a value far off", {{3, 270 | kAscii, 50, 5000}, {130, 270 | kAscii, 50, 18000}, {299, 270 | kAscii, 50, 6000}}, 18050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileBytes b(20000, 0x80);
        Put(b, 0, 0x002A4949, 4);
        Put(b, 4, 1000, 4);
        Put(b, 1000, 300, 2);
        for (std::int64_t i = 0; i < 300; ++i) Put(b, 1002 + 12 * i, 1000 | (3ull << 16) | (1ull << 32), 8);
        Put(b, 1002 + 12 * 300, 0, 4);
        for (std::int64_t i = 0; i < 200; ++i) {  // two strip tables: 100 strips from 15,000, 200 from 16,000
            if (i < 100) Put(b, 6000 + 4 * i, static_cast<std::uint64_t>(15000 + i), 4);
            if (i < 100) Put(b, 6400 + 4 * i, 10, 4);
            Put(b, 7000 + 4 * i, static_cast<std::uint64_t>(16000 + i), 4);
            Put(b, 7800 + 4 * i, 10, 4);
        }
        for (std::int64_t j = 0; j < 5; ++j) {  // directories of one text each, reaching 12,000 + 1,000 j
            const std::int64_t d = 9000 + 100 * j;
            Put(b, d, 1, 2);
            Put(b, d + 2, 270 | kAscii | (10ull << 32), 8);
            Put(b, d + 10, static_cast<std::uint64_t>(12000 + 1000 * j - 10), 4);
            Put(b, d + 14, 0, 4);
        }
        for (const auto& [index, tagType, count, value] : c.entries) {
            Put(b, 1002 + 12 * index, tagType, 4);
            Put(b, 1002 + 12 * index + 4, count, 4);
            Put(b, 1002 + 12 * index + 8, value, 4);
        }
        ASSERT_EQ(Model(b, 0), c.want);
        TiffWalks walks;
        EXPECT_EQ(walks.Length(1, static_cast<std::int64_t>(b.size()), kPieceMore, Reader(b)), c.want);
    }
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

// A first directory of one entry that ends at the file's last byte is measured; one that would
// end a byte or more past it, or lies wholly past the end, is not (nor is an offset into the
// header).
TEST(TiffWalks, AFirstDirectoryEndingAtTheFilesEndIsMeasuredAndOnePastItIsNot) {
    constexpr std::int64_t kSize = 300;
    constexpr std::int64_t kOneEntry = 18;  // count, entry, next directory's offset
    struct Case {
        std::int64_t first;  // the first directory's offset from the header at 0
        std::int64_t length;
    } cases[] = {
        {kSize - kOneEntry - 1, kSize - 1}, {kSize - kOneEntry, kSize}, {kSize - kOneEntry + 1, 0},
        {kSize - 2, 0}, {kSize, 0}, {kSize + 1000, 0}, {0xFFFFFFFF, 0}, {7, 0}, {8, 8 + kOneEntry},
    };
    for (const Case& c : cases) {
        FileBytes b(kSize, 0x80);
        Put(b, 0, 0x002A4949, 4);
        Put(b, 4, static_cast<std::uint64_t>(c.first), 4);
        if (c.first >= 8 && c.first + 2 <= kSize) Put(b, c.first, 1, 2);
        if (c.first >= 8 && c.first + kOneEntry <= kSize) {
            Put(b, c.first + 2, 256 | (3u << 16) | (std::uint64_t{1} << 32), 8);  // width, one SHORT
            Put(b, c.first + 10, 1, 4);
            Put(b, c.first + 14, 0, 4);
        }
        ASSERT_EQ(Model(b, 0), c.length) << c.first;
        TiffWalks walks;
        EXPECT_EQ(walks.Length(1, kSize, kPieceMore, Reader(b)), c.length) << c.first;
    }
}

}  // namespace
}  // namespace scan::testing::tiffwalks
