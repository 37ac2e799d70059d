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
        case 0x0521:
            need = 1 + (p.At(0) + 1) / 2 + 2;
            break;    // text out
        case 0x0A32:  // extended text out
            need = 4 + ((p.At(3) & 0x0006) ? 4 : 0) + (p.At(2) + 1) / 2;
            break;
        case 0x00F7:  // create palette
        case 0x0037:  // set palette entries
        case 0x0436:  // animate palette
            need = 2 + 2 * p.At(1);
            break;
        case 0x0626:
            need = 2 + (p.At(1) + 1) / 2;
            break;  // escape
        case 0x06FF:
            need = WmfRegionWords(p);
            break;  // create region
        case 0x0922:
            return have > 8 ? WmfBitmap16(params, 7) : BudgetRefusal::None;  // bit blt
        case 0x0B23:
            return have > 10 ? WmfBitmap16(params, 9) : BudgetRefusal::None;  // stretch blt
        case 0x0940:
            return have > 9 ? WmfDib(params, 8) : BudgetRefusal::None;  // DIB bit blt
        case 0x0B41:
            return have > 11 ? WmfDib(params, 10) : BudgetRefusal::None;  // DIB stretch blt
        case 0x0D33:
            return WmfDib(params, 9);  // DIB to device
        case 0x0F43:
            return WmfDib(params, 11);  // stretch DIB
        case 0x0142:
            return WmfDib(params, 2);  // DIB pattern brush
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

BudgetRefusal CheckEmfRecord(std::uint32_t type, base::ByteView rec) {
    base::ByteReader r(rec);
    const std::uint64_t size = rec.size();
    auto u32 = [&r](std::size_t at) -> std::uint64_t { return r.At(at).U32Le(); };
    std::uint64_t need = 8;
    switch (type) {
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
            need = 28 + 8 * u32(24);
            break;  // poly...
        case 85:
        case 86:
        case 87:
        case 88:
        case 89:
            need = 28 + 4 * u32(24);
            break;  // poly...16
        case 7:
        case 8:
        case 90:
        case 91: {  // poly-poly...: counts, then the points
            const std::uint64_t polys = u32(24), points = u32(28);
            need = 32 + 4 * polys + points * (type >= 90 ? 4 : 8);
            if (!r.Ok() || need > size) return BudgetRefusal::RecordCountsDoNotFit;
            std::uint64_t sum = 0;
            for (std::uint64_t i = 0; i < polys; ++i)
                sum += u32(static_cast<std::size_t>(32 + 4 * i));
            if (sum > points) return BudgetRefusal::RecordCountsDoNotFit;
            break;
        }
        case 56:
            need = 28 + 9 * u32(24);
            break;  // poly draw: points and their kinds
        case 92:
            need = 28 + 5 * u32(24);
            break;  // poly draw 16
        case 49:
            need = 16 + 4 * (u32(12) >> 16);
            break;  // create palette (count in the high half)
        case 50:
            need = 20 + 4 * u32(16);
            break;  // set palette entries
        case 70:
            need = 12 + u32(8);
            break;  // comment
        case 71:
            need = 32 + u32(24);
            if (need <= size && CheckRegion(r, 32, u32(24)) != BudgetRefusal::None)
                return BudgetRefusal::RecordCountsDoNotFit;
            break;
        case 72:
            need = 40 + u32(24);
            if (need <= size && CheckRegion(r, 40, u32(24)) != BudgetRefusal::None)
                return BudgetRefusal::RecordCountsDoNotFit;
            break;
        case 73:
        case 74:
            need = 28 + u32(24);
            if (need <= size && CheckRegion(r, 28, u32(24)) != BudgetRefusal::None)
                return BudgetRefusal::RecordCountsDoNotFit;
            break;
        case 75:
            need = 16 + u32(8);
            if (need <= size && CheckRegion(r, 16, u32(8)) != BudgetRefusal::None)
                return BudgetRefusal::RecordCountsDoNotFit;
            break;
        case 76:
            return size < 100 ? BudgetRefusal::RecordCountsDoNotFit : CheckEmfBitmap(rec, 84);
        case 77:
        case 114:
        case 116:
            return size < 108 ? BudgetRefusal::RecordCountsDoNotFit : CheckEmfBitmap(rec, 84);
        case 78:
            if (size < 128) return BudgetRefusal::RecordCountsDoNotFit;
            if (const BudgetRefusal b = CheckEmfBitmap(rec, 84); b != BudgetRefusal::None) return b;
            return CheckEmfBitmap(rec, 112);
        case 79:
            if (size < 140) return BudgetRefusal::RecordCountsDoNotFit;
            if (const BudgetRefusal b = CheckEmfBitmap(rec, 96); b != BudgetRefusal::None) return b;
            return CheckEmfBitmap(rec, 124);
        case 80:
            return size < 76 ? BudgetRefusal::RecordCountsDoNotFit : CheckEmfBitmap(rec, 48);
        case 81:
            return size < 80 ? BudgetRefusal::RecordCountsDoNotFit : CheckEmfBitmap(rec, 48);
        case 93:
        case 94:
            return size < 32 ? BudgetRefusal::RecordCountsDoNotFit : CheckEmfBitmap(rec, 16);
        case 95:
            need = 52 + 4 * u32(48);
            if (need <= size && r.Ok()) return CheckEmfBitmap(rec, 12);
            break;
        case 82:
            need = 104;
            break;  // font: at least a LOGFONTW
        case 83:
        case 84:  // text out
            need = 76;
            if (size >= need && !EmfTextFits(r, 36, size, type == 84 ? 2 : 1))
                return BudgetRefusal::RecordCountsDoNotFit;
            break;
        case 96:
        case 97: {  // poly text out: a count of EMRTEXTs
            const std::uint64_t strings = u32(36);
            need = 40 + 40 * strings;
            if (!r.Ok() || need > size) return BudgetRefusal::RecordCountsDoNotFit;
            for (std::uint64_t i = 0; i < strings; ++i) {
                if (!EmfTextFits(r, static_cast<std::size_t>(40 + 40 * i), size,
                                 type == 97 ? 2 : 1)) {
                    return BudgetRefusal::RecordCountsDoNotFit;
                }
            }
            break;
        }
        case 108: {  // small text out
            const std::uint64_t chars = u32(16), options = u32(20);
            need = 36 + ((options & 0x100) ? 0 : 16) + chars * ((options & 0x200) ? 1 : 2);
            break;
        }
        case 118: {  // gradient fill: vertices, then triangles or rectangles
            const std::uint64_t vertices = u32(24), shapes = u32(28), mode = u32(32);
            need = 36 + 16 * vertices + shapes * (mode == 2 ? 12 : 8);
            break;
        }
        default:
            break;
    }
    if (!r.Ok() || need > size) return BudgetRefusal::RecordCountsDoNotFit;
    return BudgetRefusal::None;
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
        }
        at += static_cast<std::size_t>(size);
    }
    return BudgetRefusal::None;
}

}  // namespace pictures::check
