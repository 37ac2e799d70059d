#include "scan/FindBytes.h"

#include <algorithm>

namespace scan {
namespace {

constexpr std::size_t kCopyChunk = 1048576;  // finds are copied in pieces of this size

// Whether the synthesised icon's header test holds on the scanned file's bytes.
bool IconHeaderTestHoldsIn(ScanState& s, std::int64_t from, std::int64_t length) {
    if (length < static_cast<std::int64_t>(kIconHeaderTestAt + kIconHeaderCheck.size())) return false;
    std::array<std::uint8_t, kIconHeaderCheck.size()> got{};
    s.source.Read(from + static_cast<std::int64_t>(kIconHeaderTestAt), got);
    return IconHeaderTestHolds(got);
}

}  // namespace

std::optional<FindLayout> LayoutOf(ScanState& s, Format f, std::int64_t from, std::int64_t length) {
    const RawImage raw = RawImageOf(s);
    if (NeedsIconHeaderTest(f, raw) && !IconHeaderTestHoldsIn(s, from, length)) return std::nullopt;
    return LayoutFor(f, raw);
}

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
    const std::uint64_t total = head.size() + static_cast<std::uint64_t>(std::max<std::int64_t>(length, 0)) + tail.size();
    const auto most = static_cast<std::size_t>(std::min<std::uint64_t>(total, kCopyChunk));
    std::uint8_t* const chunk = s.copyChunk.Reserve(most, kCopyChunk);
    std::copy(head.begin(), head.end(), chunk);  // a head is a few dozen bytes at most
    std::size_t filled = head.size();
    while (length > 0) {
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
    std::copy_n(bytes.begin(), head, before_.begin());
    std::copy_n(bytes.end() - static_cast<std::ptrdiff_t>(tail), tail, after_.begin());
    std::copy(layout.head.begin(), layout.head.end(), bytes.begin());
    std::copy(layout.tail.begin(), layout.tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail));
}

FindInPlace::~FindInPlace() {
    if (bytes_.empty()) return;
    std::copy_n(before_.begin(), head_, bytes_.begin());
    std::copy_n(after_.begin(), tail_, bytes_.end() - static_cast<std::ptrdiff_t>(tail_));
}

std::optional<base::ByteView> FindInPlace::Bytes() const {
    if (bytes_.empty()) return std::nullopt;
    return base::ByteView(bytes_.data(), bytes_.size());
}

}  // namespace scan
