// GIF pictures: measured by their blocks to the trailer, or to where their blocks end whole when
// the trailer is missing (the writer then adds it); a piece whose blocks break off, to the first
// trailer marker after its header.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "scan/Detectors.h"
#include "scan/PagedBytes.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"
#include "scan/detectors/ShortChain.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::string_view kTrailer87 = "\x00\x3B"sv;      // block terminator, trailer
constexpr std::string_view kTrailer89 = "\x00\x00\x3B"sv;  // the same after an empty block
constexpr std::int64_t kGifSkip = 10;
constexpr std::int64_t kSearchFromField = 192;  // the byte there tells where the search starts

constexpr std::int64_t kScreenSize = 13;  // signature and logical screen
constexpr std::int64_t kImageDescriptorSize = 10;
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;

// The colour table a flags byte announces, in bytes.
std::int64_t ColourTable(std::uint8_t flags) { return flags & 0x80 ? std::int64_t{3} << ((flags & 7) + 1) : 0; }

// A place in a GIF's blocks, as a link of ChainEnds: its position, and whether a block or a
// sub-block starts there.
std::int64_t BlockLink(std::int64_t at) { return 2 * at; }
std::int64_t SubBlockLink(std::int64_t at) { return 2 * at + 1; }

// The place after the one at `link`; 0 where the blocks end there (the trailer, a byte that
// starts no block, or the end of the file).
// (Links are never negative: halved by a shift.)
std::int64_t NextPlace(PagedBytes& bytes, std::int64_t link, std::int64_t end) {
    const std::int64_t at = link >> 1;
    if (at >= end) return 0;
    const std::uint8_t b = bytes.At(at);
    if ((link & 1) != 0) return b == 0 ? BlockLink(at + 1) : SubBlockLink(at + b + 1);  // to the empty one
    if (b == kImage) return SubBlockLink(at + kImageDescriptorSize + ColourTable(bytes.At(at + 9)) + 1);  // and the code size
    if (b == kExtension) return SubBlockLink(at + 2);
    return 0;
}

// A GIF measured by its blocks: its length, and whether its trailer ends it.
struct ByBlocks {
    std::int64_t length = 0;
    bool trailer = false;
};

// The picture at P by its blocks, up to and with its trailer; or, when its blocks end whole at a
// byte that starts no block (the next GIF's signature, any other byte) or at the file's end, up
// to there: a GIF whose one-byte trailer is missing. Length 0 when they break off inside a block,
// or no block follows the screen. The walks of many pictures join one chain of blocks: each block
// is stepped on about once, and the links remembered past the longest find taken are few
// (ChainEnds).
ByBlocks WalkBlocks(ScanState& s, std::int64_t P) {
    const std::int64_t end = P + s.RestFrom(P);
    // The screen and the byte after it, zero past the file's end: with no colour table, a byte
    // there that starts no block ends the walk before it starts, as at most starts of a flood.
    const auto head = s.FieldsAt<kScreenSize + 1>(P);
    const std::uint8_t flags = head[10];
    const std::uint8_t after = head[kScreenSize];
    if (ColourTable(flags) == 0 && after != kImage && after != kExtension) return {};
    const std::int64_t first = BlockLink(P + kScreenSize + ColourTable(flags));
    PagedBytes bytes(s.source);
    const auto next = [&bytes, end](std::int64_t link) { return NextPlace(bytes, link, end); };
    const ShortWalk byHand = WalkShortChain(first, next);
    std::int64_t last = byHand.end;
    if (last == 0) {
        last = s.source.gifBlocks.EndOrWalk(byHand.reached, next, BlockLink(P), BlockLink(P + kMaxFindSize), [] {});
    }
    const std::int64_t at = last / 2;
    if (last % 2 == 1 || last <= first) return {};
    if (at < end && s.ByteAt(at) == kTrailer) return {at + 1 - P, true};
    return {std::min(at, end) - P, false};
}

// The same, the last answer given again for the same picture (a start probed, then handed to
// the detector).
ByBlocks MeasureByBlocks(ScanState& s, std::int64_t P) {
    auto& measured = s.source.gifMeasured;
    const auto fileLength = static_cast<std::int64_t>(s.SourceFileLength);
    if (measured.start != P || measured.fileLength != fileLength) {
        const ByBlocks walked = WalkBlocks(s, P);
        measured = {.start = P, .fileLength = fileLength, .length = walked.length, .more = walked.trailer ? 1 : 0};
    }
    return {measured.length, measured.more != 0};
}

bool ExtractAndSkip(ScanState& s, std::int64_t start, std::int64_t length) {
    if (!s.Extract(start, s.CurrentFormatName, length)) return false;
    s.SearchCursor += kGifSkip;
    return true;
}

// The first trailer marker of the kind `is89` names at or after `from` in W: each kind and pass
// asked with constants, so that the memo's answer is found in place.
std::size_t FindTrailer(ScanState& s, base::ByteView W, bool is89, std::size_t from,
                        MarkerPass pass = MarkerPass::First) {
    constexpr MarkerCase kExact = MarkerCase::Exact;
    if (pass == MarkerPass::Next) {
        return is89 ? FindInWindow(s, W, kTrailer89, from, kExact, MarkerPass::Next)
                    : FindInWindow(s, W, kTrailer87, from, kExact, MarkerPass::Next);
    }
    return is89 ? FindInWindow(s, W, kTrailer89, from) : FindInWindow(s, W, kTrailer87, from);
}

// The picture up to its first trailer marker after the byte at P + 192 says, or the next one
// when that is no picture: for a piece of a GIF whose blocks break off.
bool ByTrailerMarker(ScanState& s, std::int64_t P) {
    const base::ByteView W = s.LookAheadWindow();
    // The window in memory starts one byte after the match, the one read from disk at it.
    // Compared in place: the lengths are known when compiled.
    bool is89 = (W.size() >= 4 && std::memcmp(W.data(), "IF89", 4) == 0) ||
                (W.size() >= 5 && std::memcmp(W.data(), "GIF89", 5) == 0);
    // The byte at P + 192, from the window when it holds it.
    const std::size_t fieldAt = static_cast<std::size_t>(kSearchFromField) + (s.WholeFileMode ? 0 : 1);
    const std::uint8_t field = fieldAt <= W.size() ? W[fieldAt - 1] : s.ByteAt(P + kSearchFromField);
    const std::size_t from = std::size_t{field} + 1;
    std::size_t p = FindTrailer(s, W, is89, from);

    if (P == 1) {
        const auto whole = static_cast<std::int64_t>(s.SourceFileLength);
        return whole <= kMaxPosition && ExtractAndSkip(s, 1, whole);
    }
    if (p == 0 && is89) {
        is89 = false;
        p = FindTrailer(s, W, is89, from);
    }
    if (p == 0) return false;
    const std::size_t markerSize = (is89 ? kTrailer89 : kTrailer87).size();
    const std::int64_t length = static_cast<std::int64_t>(p + markerSize);
    if (ExtractAndSkip(s, P, length)) return true;
    if (s.LastRefusedCut) return false;  // up to the next trailer it is cut the same
    // Not a picture up to the first trailer: try up to the next one, once.
    const std::size_t p2 = FindTrailer(s, W, is89, static_cast<std::size_t>(length) + 1, MarkerPass::Next);
    if (p2 == 0) return false;
    return ExtractAndSkip(s, P, static_cast<std::int64_t>(p2 + markerSize));
}

}  // namespace

bool CheckFor_GIF(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const ByBlocks whole = MeasureByBlocks(s, P);
    if (whole.length > kMaxFindSize) {
        s.TellTooLong(P, s.CurrentFormatName, whole.length);
        return false;
    }
    if (whole.length > 0) {
        // Without its trailer, the find is written with it (FindLayout.h).
        s.GifTrailerMissing = !whole.trailer;
        const bool kept = whole.trailer ? s.ExtractWholeByChain(P, s.CurrentFormatName, whole.length)
                                        : s.ExtractWithoutEnd(P, s.CurrentFormatName, whole.length);
        s.GifTrailerMissing = false;
        if (kept) {
            s.SearchCursor += kGifSkip;
            return true;
        }
        if (s.ToldTooLargeAt == P) return false;  // refused for its size, and told so
    }
    return ByTrailerMarker(s, P);
}

}  // namespace scan
