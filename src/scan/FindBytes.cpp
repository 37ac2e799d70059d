/*
 * Puts a find's output together from a head, a run of the scanned file's bytes and a tail. The
 * layout comes first, from LayOut or LayoutOf, and the other steps take it as given, so head and
 * tail are the same whichever way the find is then built. FillFind serves the two in-memory
 * copies, CopyFromSource streams through a buffer of bounded size, and FindInPlace borrows the
 * source's own buffer. The find and copy buffers belong to ScanState and are reused between finds.
 */
#include "scan/FindBytes.h"

#include <algorithm>

namespace scan {
namespace {

constexpr std::size_t kCopyChunk = 1048576;  // finds are copied in pieces of this size

// Whether the synthesised icon's header test holds on the scanned file's bytes.
bool IconHeaderTestHoldsIn(ScanState& s, std::int64_t from, std::int64_t length) {
    // The tested bytes must lie inside the find itself: were the test at 9 with a check of 4
    // bytes, a length of 12 would fail here and 13 would go on to the read.
    if (length < static_cast<std::int64_t>(kIconHeaderTestAt + kIconHeaderCheck.size())) return false;
    std::array<std::uint8_t, kIconHeaderCheck.size()> got{};
    s.source.Read(from + static_cast<std::int64_t>(kIconHeaderTestAt), got);
    return IconHeaderTestHolds(got);
}

}  // namespace

bool LayOut(ScanState& s, Format f, std::int64_t from, std::int64_t length, FindLayout& layout) {
    if (LaidOutPlain(s, f)) {
        layout.head.clear();  // LayoutFor's answer without a raw image's header
        layout.tail = TailFor(f, s.GifTrailerMissing);
        return true;
    }
    const RawImage raw = RawImageOf(s);
    if (NeedsIconHeaderTest(f, raw) && !IconHeaderTestHoldsIn(s, from, length)) return false;
    layout = LayoutFor(f, raw);
    return true;
}

std::optional<FindLayout> LayoutOf(ScanState& s, Format f, std::int64_t from, std::int64_t length) {
    std::optional<FindLayout> layout(std::in_place);
    if (!LayOut(s, f, from, length, *layout)) return std::nullopt;
    return layout;
}

// `bytes` must be exactly head, length and tail long, because the tail is placed by counting back
// from the end, and `length` must not be negative. A 23-byte head, 100 bytes and a 2-byte tail
// fill 0 to 22, 23 to 122 and 123 to 124.
void FillFind(ScanState& s, const FindLayout& layout, std::int64_t from, std::int64_t length,
              std::span<std::uint8_t> bytes) {
    std::copy(layout.head.begin(), layout.head.end(), bytes.begin());
    s.source.Read(from, bytes.subspan(layout.head.size(), static_cast<std::size_t>(length)));
    std::copy(layout.tail.begin(), layout.tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(layout.tail.size()));
}

base::ByteView FindBytes(ScanState& s, const FindLayout& layout, std::int64_t from, std::int64_t length) {
    const std::size_t size = WrittenSize(layout, length);
    constexpr std::size_t kMost = kMemoryCheckMost + 64;  // the largest find checked in memory, with its head
    const std::span<std::uint8_t> bytes(s.findBytes.Reserve(size, kMost), size);
    FillFind(s, layout, from, length, bytes);
    return bytes;
}

bool CopyFindAsWritten(ScanState& s, Format format, std::int64_t from, std::int64_t length,
                       std::vector<std::uint8_t>& bytes) {
    const std::optional<FindLayout> layout = LayoutOf(s, format, from, length);
    if (!layout) return false;
    bytes.resize(WrittenSize(*layout, length));
    FillFind(s, *layout, from, length, bytes);
    return true;
}

bool CopyFromSource(ScanState& s, NewFile& f, const FindLayout& layout, std::int64_t from, std::int64_t length) {
    const std::span<const std::uint8_t> head = layout.head;
    const std::span<const std::uint8_t> tail = layout.tail;
    // A negative length counts as zero, as it does for the loop below, so the cast cannot turn it
    // into a huge total.
    const std::uint64_t total = head.size() + static_cast<std::uint64_t>(std::max<std::int64_t>(length, 0)) + tail.size();
    const auto most = static_cast<std::size_t>(std::min<std::uint64_t>(total, kCopyChunk));
    std::uint8_t* const chunk = s.copyChunk.Reserve(most, kCopyChunk);
    std::copy(head.begin(), head.end(), chunk);  // a head is a few dozen bytes at most
    std::size_t filled = head.size();
    while (length > 0) {
        // The head shortens the first read: 2097152 bytes behind a 23-byte head are read as
        // 1048553, 1048576 and 23, and the last 23 go out with the tail.
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(length, static_cast<std::int64_t>(kCopyChunk - filled)));
        s.source.Read(from, std::span<std::uint8_t>(chunk + filled, n));
        filled += n;
        from += static_cast<std::int64_t>(n);
        length -= static_cast<std::int64_t>(n);
        if (filled == kCopyChunk) {
            if (!f.Write(std::span<const std::uint8_t>(chunk, filled))) return false;
            filled = 0;
        }
    }
    // The tail is not split over two pieces: with 1048575 bytes waiting and a tail of 2, the
    // waiting bytes go out first and the tail starts the next piece.
    if (filled + tail.size() > kCopyChunk) {
        if (!f.Write(std::span<const std::uint8_t>(chunk, filled))) return false;
        filled = 0;
    }
    std::copy(tail.begin(), tail.end(), chunk + filled);
    filled += tail.size();
    return f.Write(std::span<const std::uint8_t>(chunk, filled));
}

FindInPlace::FindInPlace(SourceBuffer& source, const FindLayout& layout, std::int64_t from, std::int64_t length) {
    const std::size_t head = layout.head.size();
    const std::size_t tail = layout.tail.size();
    // The head is laid over the bytes before the find, so a 23-byte head is refused at 23 and
    // accepted from 24 on. Longer heads or tails than kMostAround would overrun before_ and
    // after_. Each early return leaves bytes_ empty, which is how the destructor and Bytes know
    // that nothing was swapped.
    if (from < 1 || length < 0 || static_cast<std::uint64_t>(from) <= head || head > kMostAround ||
        tail > kMostAround) {
        return;
    }
    const std::span<std::uint8_t> bytes = source.BufferedBytes(
        static_cast<std::uint64_t>(from) - head, head + static_cast<std::size_t>(length) + tail);
    if (bytes.empty()) return;
    bytes_ = bytes;
    head_ = head;
    tail_ = tail;
    // A few bytes each: swapped one by one, not handed to a copy routine.
    std::uint8_t* const at = bytes.data();
    // Each byte is saved before it is overwritten. Since length is not negative, the head and tail
    // areas cannot overlap, so neither loop saves a byte the other has changed.
    for (std::size_t k = 0; k < head; ++k) {
        before_[k] = at[k];
        at[k] = layout.head[k];
    }
    std::uint8_t* const end = at + bytes.size() - tail;
    for (std::size_t k = 0; k < tail; ++k) {
        after_[k] = end[k];
        end[k] = layout.tail[k];
    }
}

FindInPlace::~FindInPlace() {
    if (bytes_.empty()) return;
    std::uint8_t* const at = bytes_.data();
    for (std::size_t k = 0; k < head_; ++k) at[k] = before_[k];
    std::uint8_t* const end = at + bytes_.size() - tail_;
    for (std::size_t k = 0; k < tail_; ++k) end[k] = after_[k];
}

std::optional<base::ByteView> FindInPlace::Bytes() const {
    if (bytes_.empty()) return std::nullopt;
    return base::ByteView(bytes_.data(), bytes_.size());
}

}  // namespace scan
