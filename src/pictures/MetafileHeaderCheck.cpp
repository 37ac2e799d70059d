// Header checks of metafiles: every record is walked before the platform plays any, and the
// counts inside a record must fit its size (the platform trusts them when it converts points).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "pictures/PictureHeaderCheckParts.h"

namespace pictures::check {
namespace {

constexpr std::size_t kPlaceableHeaderSize = 22;
constexpr std::size_t kWmfHeaderSize = 18;
constexpr std::uint64_t kScreenDpi = 96;
constexpr std::uint64_t kHundredthsMmPerInch = 2540;

// A metafile's frame in pixels at the screen's usual resolution; only a frame too large for
// the budget is refused here (an empty one fails in the loader).
BudgetRefusal FramePixels(std::int64_t w, std::int64_t h, std::uint64_t unitsPerInch) {
    const std::uint64_t pw =
        (static_cast<std::uint64_t>(std::llabs(w)) * kScreenDpi + unitsPerInch - 1) / unitsPerInch;
    const std::uint64_t ph =
        (static_cast<std::uint64_t>(std::llabs(h)) * kScreenDpi + unitsPerInch - 1) / unitsPerInch;
    const BudgetRefusal p = Pixels(pw, ph);
    return p == BudgetRefusal::NoPixels ? BudgetRefusal::None : p;
}

// Fixed parameter words of the WMF records that have no counts.
struct FixedRecord {
    std::uint16_t function;
    std::uint8_t words;
};
constexpr FixedRecord kWmfFixed[] = {
    {0x0102, 1}, {0x0103, 1}, {0x0104, 1}, {0x0105, 1}, {0x0106, 1}, {0x0107, 1}, {0x0108, 1},
    {0x0127, 1}, {0x012A, 1}, {0x012B, 1}, {0x012C, 1}, {0x012D, 1}, {0x012E, 1}, {0x0139, 1},
    {0x01F0, 1}, {0x0234, 1}, {0x0149, 2}, {0x0201, 2}, {0x0209, 2}, {0x020A, 2}, {0x020B, 2},
    {0x020C, 2}, {0x020D, 2}, {0x020E, 2}, {0x020F, 2}, {0x0211, 2}, {0x0213, 2}, {0x0214, 2},
    {0x0220, 2}, {0x0228, 2}, {0x0231, 2}, {0x02FA, 5}, {0x02FB, 9}, {0x02FC, 4}, {0x0410, 4},
    {0x0412, 4}, {0x0415, 4}, {0x0416, 4}, {0x0418, 4}, {0x0419, 4}, {0x041B, 4}, {0x041F, 4},
    {0x0429, 4}, {0x0548, 5}, {0x061C, 6}, {0x061D, 6}, {0x0817, 8}, {0x081A, 8}, {0x0830, 8},
};

// WMF records that name objects, with the parameter words holding an index into the header's
// object table; the platform's player reads its table at any index it is given.
struct WmfObjectRecord {
    std::uint16_t function;
    std::uint8_t words[2];  // 0xFF: no second index
};
constexpr WmfObjectRecord kWmfObjectRecords[] = {
    {0x012D, {0, 0xFF}},  // select object
    {0x01F0, {0, 0xFF}},  // delete object
    {0x012A, {0, 0xFF}},  // invert region
    {0x012B, {0, 0xFF}},  // paint region
    {0x012C, {0, 0xFF}},  // select clip region
    {0x0228, {0, 1}},     // fill region: brush, region
    {0x0429, {2, 3}},     // frame region: brush, region
};

bool WmfObjectsInTable(std::uint16_t function, base::ByteView params, std::uint16_t objects) {
    base::ByteReader r(params);
    for (const WmfObjectRecord& o : kWmfObjectRecords) {
        if (o.function != function) continue;
        for (std::uint8_t word : o.words) {
            if (word != 0xFF && r.At(word * 2u).U16Le() >= objects) return false;
        }
        return r.Ok();
    }
    return true;
}

// Counted 16-bit words read from a record's parameters.
struct Words {
    base::ByteReader r;
    std::uint64_t At(std::size_t word) { return r.At(word * 2).U16Le(); }
};

constexpr std::uint64_t kUnreadable = ~0ull;

std::uint64_t WmfRegionWords(Words& p) {
    std::uint64_t scans = p.At(5), words = 11;
    for (std::uint64_t s = 0; s < scans && p.r.Ok(); ++s) words += 4 + p.At(words);
    return p.r.Ok() ? words : kUnreadable;
}

// An old device-dependent bitmap from word `at` as the platform reads it: type, width, height,
// row bytes, planes, depth, then its rows.
BudgetRefusal WmfBitmap16(base::ByteView params, std::size_t at) {
    Words p{base::ByteReader(params)};
    const std::uint64_t w = p.At(at + 1), h = p.At(at + 2), rowBytes = p.At(at + 3);
    if (!p.r.Ok()) return BudgetRefusal::RecordCountsDoNotFit;
    if (const BudgetRefusal b = Pixels(w, h);
        b != BudgetRefusal::None && b != BudgetRefusal::NoPixels)
        return b;
    const std::uint64_t bitsAt = (at + 6) * 2;
    if (rowBytes * h > params.size() - std::min<std::uint64_t>(bitsAt, params.size())) {
        return BudgetRefusal::RecordCountsDoNotFit;
    }
    return BudgetRefusal::None;
}

BudgetRefusal WmfDib(base::ByteView params, std::size_t at) {
    if (at * 2 > params.size()) return BudgetRefusal::RecordCountsDoNotFit;
    return CheckPackedDib(params.subspan(at * 2), std::nullopt);
}

// The parameter words a record of `function` needs, or a refusal found on the way.
BudgetRefusal CheckWmfRecord(std::uint16_t function, base::ByteView params) {
    Words p{base::ByteReader(params)};
    const std::uint64_t have = params.size() / 2;
    std::uint64_t need = 0;
    switch (function) {
        case 0x0324:  // polygon
        case 0x0325:  // polyline
            need = 1 + 2 * p.At(0);
            break;
        case 0x0538: {  // poly-polygon: the polygon count, each polygon's points, the points
            const std::uint64_t polygons = p.At(0);
            if (1 + polygons > have) return BudgetRefusal::RecordCountsDoNotFit;
            std::uint64_t points = 0;
            for (std::uint64_t i = 0; i < polygons; ++i) points += p.At(1 + i);
            need = 1 + polygons + 2 * points;
            break;
        }
        case 0x0521: need = 1 + (p.At(0) + 1) / 2 + 2; break;  // text out
        case 0x0A32:                                           // extended text out
            need = 4 + ((p.At(3) & 0x0006) ? 4 : 0) + (p.At(2) + 1) / 2;
            break;
        case 0x00F7:  // create palette
        case 0x0037:  // set palette entries
        case 0x0436:  // animate palette
            need = 2 + 2 * p.At(1);
            break;
        case 0x0626: need = 2 + (p.At(1) + 1) / 2; break;  // escape
        case 0x06FF: need = WmfRegionWords(p); break;      // create region
        case 0x0922: return have > 8 ? WmfBitmap16(params, 7) : BudgetRefusal::None;  // bit blt
        case 0x0B23:
            return have > 10 ? WmfBitmap16(params, 9) : BudgetRefusal::None;     // stretch blt
        case 0x0940: return have > 9 ? WmfDib(params, 8) : BudgetRefusal::None;  // DIB bit blt
        case 0x0B41:
            return have > 11 ? WmfDib(params, 10) : BudgetRefusal::None;  // DIB stretch blt
        case 0x0D33: return WmfDib(params, 9);                            // DIB to device
        case 0x0F43: return WmfDib(params, 11);                           // stretch DIB
        case 0x0142: return WmfDib(params, 2);                            // DIB pattern brush
        default:
            for (const FixedRecord& fixed : kWmfFixed) {
                if (fixed.function == function) need = fixed.words;
            }
            break;
    }
    if (!p.r.Ok() || need > have) return BudgetRefusal::RecordCountsDoNotFit;
    return BudgetRefusal::None;
}

// The part of an enhanced metafile that a WMF escape carries ("WMFC" comments).
void CollectEmbeddedEmf(base::ByteView params, std::vector<std::uint8_t>& emf) {
    base::ByteReader r(params);
    const std::uint16_t escape = r.U16Le();
    r.U16Le();
    const std::uint32_t identifier = r.U32Le();
    if (!r.Ok() || escape != 0x000F || identifier != 0x43464D57) return;  // MFCOMMENT, "WMFC"
    const std::uint32_t size = r.At(26).U32Le();  // this record's share of the EMF
    r.At(38);
    const base::ByteView data = r.BytesView(size);
    emf.insert(emf.end(), data.begin(), data.end());
}

// Region data: a 32-byte header whose rectangle count must fit the data size given.
BudgetRefusal CheckRegion(base::ByteReader& r, std::uint64_t dataAt, std::uint64_t size) {
    if (size == 0) return BudgetRefusal::None;
    const std::uint64_t rects = r.At(static_cast<std::size_t>(dataAt) + 8).U32Le();
    if (!r.Ok() || size < 32 || 32 + 16 * rects > size) return BudgetRefusal::RecordCountsDoNotFit;
    return BudgetRefusal::None;
}

// A bitmap inside an EMF record: its info and bits, each given by offset and size.
BudgetRefusal CheckEmfBitmap(base::ByteView rec, std::size_t fieldsAt) {
    base::ByteReader r(rec);
    const std::uint64_t offInfo = r.At(fieldsAt).U32Le(), cbInfo = r.U32Le();
    const std::uint64_t offBits = r.U32Le(), cbBits = r.U32Le();
    if (!r.Ok()) return BudgetRefusal::RecordCountsDoNotFit;
    if (cbInfo == 0) return BudgetRefusal::None;
    if (offInfo > rec.size() || cbInfo > rec.size() - offInfo || offBits > rec.size() ||
        cbBits > rec.size() - offBits) {
        return BudgetRefusal::RecordCountsDoNotFit;
    }
    return CheckPackedDib(
        rec.subspan(static_cast<std::size_t>(offInfo), static_cast<std::size_t>(cbInfo)), cbBits);
}

// One EMRTEXT at `at`: its string and its spacing array must lie in the record.
bool EmfTextFits(base::ByteReader& r, std::size_t at, std::uint64_t size, std::uint64_t charBytes) {
    const std::uint64_t chars = r.At(at + 8).U32Le(), offString = r.U32Le(), options = r.U32Le();
    const std::uint64_t offDx = r.At(at + 36).U32Le();
    if (!r.Ok()) return false;
    if (chars == 0) return true;
    if (offString > size || chars * charBytes > size - offString) return false;
    const std::uint64_t dxBytes = chars * 4 * ((options & 0x2000) ? 2 : 1);  // ETO_PDY pairs
    return offDx == 0 || (offDx <= size && dxBytes <= size - offDx);
}

// EMF records of points: where the count is, where the points start and each one's bytes.
struct EmfPointRecord {
    std::uint32_t type;
    std::uint8_t countAt;
    std::uint8_t pointsAt;
    std::uint8_t pointBytes;
};
constexpr EmfPointRecord kEmfPointRecords[] = {
    {2, 24, 28, 8},  {3, 24, 28, 8},  {4, 24, 28, 8},  {5, 24, 28, 8},
    {6, 24, 28, 8},  {85, 24, 28, 4}, {86, 24, 28, 4}, {87, 24, 28, 4},
    {88, 24, 28, 4}, {89, 24, 28, 4}, {56, 24, 28, 9},  // poly draw: a kind byte for each point
    {92, 24, 28, 5},
};

// EMF records of a region: where its data size is and where the data starts.
struct EmfRegionRecord {
    std::uint32_t type;
    std::uint8_t sizeAt;
    std::uint8_t dataAt;
};
constexpr EmfRegionRecord kEmfRegionRecords[] = {
    {71, 24, 32}, {72, 24, 40}, {73, 24, 28}, {74, 24, 28}, {75, 8, 16}};

// EMF records that carry bitmaps: their least size and where each bitmap's offsets are.
struct EmfBitmapRecord {
    std::uint32_t type;
    std::uint8_t minSize;
    std::uint8_t fieldsAt[2];  // 0: no second bitmap
};
constexpr EmfBitmapRecord kEmfBitmapRecords[] = {
    {76, 100, {84, 0}},   {77, 108, {84, 0}},   {114, 108, {84, 0}}, {116, 108, {84, 0}},
    {78, 128, {84, 112}}, {79, 140, {96, 124}}, {80, 76, {48, 0}},   {81, 80, {48, 0}},
    {93, 32, {16, 0}},    {94, 32, {16, 0}},
};

// EMF records that name an object by its index into the header's handle table. Only selecting
// an object or a palette takes a stock object (the high bit set); the platform's player indexes
// its table with any other value as given.
struct EmfObjectRecord {
    std::uint32_t type;
    std::uint8_t indexAt;
    bool stock;
};
constexpr EmfObjectRecord kEmfObjectRecords[] = {
    {37, 8, true},    // select object
    {48, 8, true},    // select palette
    {38, 8, false},   // create pen
    {39, 8, false},   // create brush
    {40, 8, false},   // delete object
    {49, 8, false},   // create palette
    {50, 8, false},   // set palette entries
    {51, 8, false},   // resize palette
    {82, 8, false},   // create font
    {93, 8, false},   // mono brush
    {94, 8, false},   // DIB pattern brush
    {95, 8, false},   // extended pen
    {100, 8, false},  // set colour space
    {101, 8, false},  // delete colour space
    {71, 28, false},  // fill region: its brush
    {72, 28, false},  // frame region: its brush
};
constexpr std::uint32_t kStockObject = 0x80000000;

bool EmfObjectInTable(std::uint32_t type, base::ByteView rec, std::uint32_t handles) {
    for (const EmfObjectRecord& o : kEmfObjectRecords) {
        if (o.type != type) continue;
        base::ByteReader r(rec);
        const std::uint32_t index = r.At(o.indexAt).U32Le();
        if (!r.Ok()) return false;
        return index < handles || (o.stock && (index & kStockObject) != 0);
    }
    return true;
}

BudgetRefusal Fits(base::ByteReader& r, std::uint64_t need, std::uint64_t size) {
    return r.Ok() && need <= size ? BudgetRefusal::None : BudgetRefusal::RecordCountsDoNotFit;
}

// Poly-polylines and poly-polygons: a count per polygon, then the points they share out.
BudgetRefusal CheckEmfPolyPoly(std::uint32_t type, base::ByteView rec) {
    base::ByteReader r(rec);
    const std::uint64_t polys = r.At(24).U32Le(), points = r.U32Le();
    const std::uint64_t need = 32 + 4 * polys + points * (type >= 90 ? 4 : 8);
    if (Fits(r, need, rec.size()) != BudgetRefusal::None)
        return BudgetRefusal::RecordCountsDoNotFit;
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < polys; ++i) sum += r.U32Le();
    return sum <= points ? BudgetRefusal::None : BudgetRefusal::RecordCountsDoNotFit;
}

// Poly text out: a count of EMRTEXTs of 40 bytes, each with its own string and spacing.
BudgetRefusal CheckEmfPolyText(std::uint32_t type, base::ByteView rec) {
    base::ByteReader r(rec);
    const std::uint64_t strings = r.At(36).U32Le();
    if (Fits(r, 40 + 40 * strings, rec.size()) != BudgetRefusal::None) {
        return BudgetRefusal::RecordCountsDoNotFit;
    }
    for (std::uint64_t i = 0; i < strings; ++i) {
        if (!EmfTextFits(r, static_cast<std::size_t>(40 + 40 * i), rec.size(),
                         type == 97 ? 2 : 1)) {
            return BudgetRefusal::RecordCountsDoNotFit;
        }
    }
    return BudgetRefusal::None;
}

BudgetRefusal CheckEmfTableRecord(std::uint32_t type, base::ByteView rec, bool& known) {
    base::ByteReader r(rec);
    known = true;
    for (const EmfPointRecord& p : kEmfPointRecords) {
        if (p.type == type)
            return Fits(r, p.pointsAt + p.pointBytes * std::uint64_t{r.At(p.countAt).U32Le()},
                        rec.size());
    }
    for (const EmfRegionRecord& g : kEmfRegionRecords) {
        if (g.type != type) continue;
        const std::uint64_t dataSize = r.At(g.sizeAt).U32Le();
        if (Fits(r, g.dataAt + dataSize, rec.size()) != BudgetRefusal::None)
            return BudgetRefusal::RecordCountsDoNotFit;
        return CheckRegion(r, g.dataAt, dataSize);
    }
    for (const EmfBitmapRecord& b : kEmfBitmapRecords) {
        if (b.type != type) continue;
        if (rec.size() < b.minSize) return BudgetRefusal::RecordCountsDoNotFit;
        for (std::uint8_t at : b.fieldsAt) {
            if (at == 0) continue;
            if (const BudgetRefusal bits = CheckEmfBitmap(rec, at); bits != BudgetRefusal::None)
                return bits;
        }
        return BudgetRefusal::None;
    }
    known = false;
    return BudgetRefusal::None;
}

BudgetRefusal CheckEmfRecord(std::uint32_t type, base::ByteView rec) {
    bool known = false;
    if (const BudgetRefusal t = CheckEmfTableRecord(type, rec, known); known) return t;
    base::ByteReader r(rec);
    const std::uint64_t size = rec.size();
    auto u32 = [&r](std::size_t at) -> std::uint64_t { return r.At(at).U32Le(); };
    switch (type) {
        case 7:
        case 8:
        case 90:
        case 91: return CheckEmfPolyPoly(type, rec);
        case 96:
        case 97: return CheckEmfPolyText(type, rec);
        case 49: return Fits(r, 16 + 4 * (u32(12) >> 16), size);  // palette: count in the high half
        case 50: return Fits(r, 20 + 4 * u32(16), size);          // palette entries
        case 70: return Fits(r, 12 + u32(8), size);               // comment
        case 82: return Fits(r, 104, size);                       // font: at least a LOGFONTW
        case 95:                                                  // pen: style entries, bitmap
            if (Fits(r, 52 + 4 * u32(48), size) != BudgetRefusal::None)
                return BudgetRefusal::RecordCountsDoNotFit;
            return CheckEmfBitmap(rec, 12);
        case 83:
        case 84:  // text out
            if (size < 76 || !EmfTextFits(r, 36, size, type == 84 ? 2 : 1))
                return BudgetRefusal::RecordCountsDoNotFit;
            return BudgetRefusal::None;
        case 108: {  // small text out: the rectangle unless left out, then the characters
            const std::uint64_t chars = u32(16), options = u32(20);
            return Fits(r, 36 + ((options & 0x100) ? 0 : 16) + chars * ((options & 0x200) ? 1 : 2),
                        size);
        }
        case 118: {  // gradient fill: vertices, then triangles or rectangles
            const std::uint64_t vertices = u32(24), shapes = u32(28), mode = u32(32);
            return Fits(r, 36 + 16 * vertices + shapes * (mode == 2 ? 12 : 8), size);
        }
        default: return BudgetRefusal::None;
    }
}

}  // namespace

BudgetRefusal CheckWmf(base::ByteView file, int depth) {
    base::ByteReader r(file);
    std::size_t start = 0;
    if (StartsWith(file, "\xD7\xCD\xC6\x9A")) {  // placeable header: frame and units per inch
        const std::int16_t left = r.At(6).I16Le(), top = r.I16Le(), right = r.I16Le(),
                           bottom = r.I16Le();
        const std::uint16_t inch = r.U16Le();
        if (!r.Ok()) return BudgetRefusal::Truncated;
        if (inch == 0) return BudgetRefusal::BadHeader;
        if (const BudgetRefusal f =
                FramePixels(std::int64_t{right} - left, std::int64_t{bottom} - top, inch);
            f != BudgetRefusal::None) {
            return f;
        }
        start = kPlaceableHeaderSize;
    }
    const std::uint16_t headerWords = r.At(start + 2).U16Le();
    const std::uint64_t sizeWords = r.At(start + 6).U32Le();
    const std::uint16_t objects = r.U16Le();
    if (!r.Ok()) return BudgetRefusal::Truncated;
    if (headerWords != kWmfHeaderSize / 2) return BudgetRefusal::BadHeader;
    // The platform plays as far as the header's size says.
    if (sizeWords * 2 > file.size() - start) return BudgetRefusal::RecordPastEnd;
    const std::size_t end = start + static_cast<std::size_t>(sizeWords * 2);
    std::size_t at = start + kWmfHeaderSize;
    std::uint32_t records = 0;
    std::vector<std::uint8_t> embedded;
    while (at < end) {
        const std::uint64_t words = r.At(at).U32Le();
        const std::uint16_t function = r.U16Le();
        if (!r.Ok() || at + 6 > end) return BudgetRefusal::RecordPastEnd;
        if (words == 0) return BudgetRefusal::RecordSizeZero;
        if (words < 3) return BudgetRefusal::RecordCountsDoNotFit;
        if (words * 2 > end - at) return BudgetRefusal::RecordPastEnd;
        if (++records > budget::kMaxMetafileRecords) return BudgetRefusal::TooManyRecords;
        if (function == 0) break;  // end of the metafile
        const base::ByteView params = file.subspan(at + 6, static_cast<std::size_t>(words * 2 - 6));
        if (const BudgetRefusal rec = CheckWmfRecord(function, params); rec != BudgetRefusal::None)
            return rec;
        if (!WmfObjectsInTable(function, params, objects)) return BudgetRefusal::ObjectNotInTable;
        if (function == 0x0626) CollectEmbeddedEmf(params, embedded);
        at += static_cast<std::size_t>(words * 2);
    }
    if (!embedded.empty()) return CheckNested(embedded, PictureFormat::Emf, depth + 1);
    return BudgetRefusal::None;
}

BudgetRefusal CheckEmf(base::ByteView file) {
    base::ByteReader r(file);
    const std::uint32_t headerSize = r.At(4).U32Le();
    const std::int32_t left = r.At(24).I32Le(), top = r.I32Le(), right = r.I32Le(),
                       bottom = r.I32Le();
    const std::uint64_t bytes = r.At(48).U32Le();
    const std::uint16_t handles = r.At(56).U16Le();
    if (!r.Ok()) return BudgetRefusal::Truncated;
    if (headerSize < 88) return BudgetRefusal::BadHeader;
    if (const BudgetRefusal f = FramePixels(std::int64_t{right} - left, std::int64_t{bottom} - top,
                                            kHundredthsMmPerInch);
        f != BudgetRefusal::None) {
        return f;
    }
    // The platform walks records as far as the header's byte count says.
    if (bytes > file.size()) return BudgetRefusal::RecordPastEnd;
    std::size_t at = 0;
    std::uint32_t records = 0;
    while (at < bytes) {
        const std::uint32_t type = r.At(at).U32Le();
        const std::uint64_t size = r.U32Le();
        if (!r.Ok()) return BudgetRefusal::RecordPastEnd;
        if (size == 0) return BudgetRefusal::RecordSizeZero;
        if (size < 8 || size % 4 != 0) return BudgetRefusal::RecordCountsDoNotFit;
        if (size > bytes - at) return BudgetRefusal::RecordPastEnd;
        if (++records > budget::kMaxMetafileRecords) return BudgetRefusal::TooManyRecords;
        if (type == 14) break;  // end of file
        const base::ByteView rec = file.subspan(at, static_cast<std::size_t>(size));
        if (type != 1) {
            if (const BudgetRefusal c = CheckEmfRecord(type, rec); c != BudgetRefusal::None)
                return c;
            if (!EmfObjectInTable(type, rec, handles)) return BudgetRefusal::ObjectNotInTable;
        }
        at += static_cast<std::size_t>(size);
    }
    return BudgetRefusal::None;
}

}  // namespace pictures::check
