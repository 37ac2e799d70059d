#pragma once
// A find's bytes as its file holds them, put together from the scanned file: laid out
// (FindLayout.h), then held whole in the scan's find buffer or in place in the scanned file's
// buffer for the picture check, copied to a hand-over buffer, or copied to its new file in pieces.
//
// Protocol: Extract lays the find out once (LayoutOf) and keeps what it learns of it in a
// FindToWrite while it checks and writes it. FindBytes' answer lives in the scan's find buffer
// until the next call; a FindInPlace changes the scanned file's buffer while it lives and puts
// the bytes back when it goes, so it is let go before anything else reads that buffer.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "scan/FindLayout.h"
#include "scan/Formats.h"
#include "scan/NewFile.h"
#include "scan/ScanState.h"

namespace scan {

// Picture finds up to this size are checked in memory, held whole; larger ones are checked as
// stored files.
constexpr std::int64_t kMemoryCheckMost = 15 * 1048576;

// The layout of a find of format `f`: nothing when a synthesised icon fails its header test and
// nothing is to be written.
std::optional<FindLayout> LayoutOf(ScanState& s, Format f, std::int64_t from, std::int64_t length);
// The same into `layout`; false (and `layout` as it was) when nothing is to be written.
bool LayOut(ScanState& s, Format f, std::int64_t from, std::int64_t length, FindLayout& layout);
// True when LayOut gives a find of format `f` no head: no raw image's detector writes it.
inline bool LaidOutPlain(const ScanState& s, Format f) {
    return s.SynthIconMode != kSynthIconModeOn && (f != Format::BMP || s.RawDibMode != kRawDibModeOn);
}
// WrittenSize of a find LayOut gives no head (most finds, laid out at once); nothing for a raw
// image's find, which may have one. Inline: asked of every find before the writer.
inline std::optional<std::size_t> PlainWrittenSize(const ScanState& s, Format f, std::int64_t length) {
    if (!LaidOutPlain(s, f) || length < 0) return std::nullopt;
    return static_cast<std::size_t>(length) + TailFor(f, s.GifTrailerMissing).size();
}

// Puts the find as it is written into `bytes`, of WrittenSize.
void FillFind(ScanState& s, const FindLayout& layout, std::int64_t from, std::int64_t length,
              std::span<std::uint8_t> bytes);

// The whole find as it is written, in memory: in the front of the scan's find buffer, which only
// grows. At most kMemoryCheckMost bytes and a head.
base::ByteView FindBytes(ScanState& s, const FindLayout& layout, std::int64_t from, std::int64_t length);

// The find of `length` bytes at `from` as its file would hold it, in `bytes`; false when
// nothing would be written.
bool CopyFindAsWritten(ScanState& s, Format format, std::int64_t from, std::int64_t length,
                       std::vector<std::uint8_t>& bytes);

// Writes the find as laid out around `length` bytes of the scanned file from `from` into `f`:
// head, bytes and tail in pieces of the scan's copy buffer, each written at once (a find of one
// piece is one write). Bytes past the file's end are zeros.
bool CopyFromSource(ScanState& s, NewFile& f, const FindLayout& layout, std::int64_t from, std::int64_t length);

// The whole find as it is written, in place in the scanned file's buffer: its head and tail are
// put around its bytes there while the object lives, and the bytes they cover are put back when
// it ends. Nothing is copied; empty when the find does not lie whole in the buffer.
class FindInPlace {
public:
    FindInPlace(SourceBuffer& source, const FindLayout& layout, std::int64_t from, std::int64_t length);
    ~FindInPlace();
    FindInPlace(const FindInPlace&) = delete;
    FindInPlace& operator=(const FindInPlace&) = delete;

    std::optional<base::ByteView> Bytes() const;

private:
    static constexpr std::size_t kMostAround = 32;  // the longest head or tail (a cursor's is 23)
    std::span<std::uint8_t> bytes_;
    std::size_t head_ = 0;
    std::size_t tail_ = 0;
    std::array<std::uint8_t, kMostAround> before_;  // only the first head_ (tail_) are set and read
    std::array<std::uint8_t, kMostAround> after_;
};

// What Extract learns of a find on its way to the store.
struct FindToWrite {
    Format format = Format::JPG;
    std::int64_t from = 0;
    std::int64_t length = 0;
    FindLayout layout;
    std::optional<base::ByteView> checked;  // the whole find, when it was checked in memory
    std::optional<FindInPlace> inPlace;     // holds it, when it lies in the scanned file's buffer
    std::string unchecked;                  // kept without the check: why, told once kept
};

}  // namespace scan
