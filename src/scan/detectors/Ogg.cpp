// Ogg streams: the pages are walked by their headers and segment tables from the first one,
// whose header type marks the start of a stream, until every logical stream begun has ended, a
// page begins a stream after pages of the streams begun (the next file), a page belongs to no
// stream begun, or no page follows; the find is the physical stream and nothing after it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/ByteReader.h"
#include "scan/Detectors.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan {
namespace {

using namespace std::string_view_literals;

constexpr std::int64_t kMaxOggLength = 20971520;  // the longest stream taken (20 MiB)
constexpr std::int64_t kPageHeaderSize = 27;      // up to and with the segment count
constexpr std::uint8_t kBeginOfStream = 0x02;
constexpr std::uint8_t kEndOfStream = 0x04;
constexpr std::string_view kEndMarker = "\x00\x0E\x0E"sv;
constexpr std::int64_t kOggSkip = 5;
// Logical streams one physical stream begins at most (video, sound, subtitles and the like).
constexpr std::size_t kMaxStreams = 64;

// The logical streams begun in one physical stream: their serial numbers, at most kMaxStreams.
class Streams {
public:
    bool Begin(std::uint32_t serial) {
        if (count_ == serials_.size()) return false;
        serials_[count_++] = serial;
        return true;
    }
    bool Holds(std::uint32_t serial) const {
        return std::find(serials_.begin(), serials_.begin() + count_, serial) != serials_.begin() + count_;
    }
    std::size_t Count() const { return count_; }

private:
    std::array<std::uint32_t, kMaxStreams> serials_{};
    std::size_t count_ = 0;
};

// Length of the run of whole pages from P that make one physical stream; nothing when not even
// the first page is whole within the file. Reads each page's header and segment table once.
std::optional<std::int64_t> WalkPages(ScanState& s, std::int64_t P) {
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    std::int64_t pos = P;
    Streams streams;
    std::size_t closed = 0;
    bool begun = false;  // a page other than a first page has come
    std::optional<std::int64_t> length;
    while (pos - P < kMaxOggLength) {
        const auto header = s.FieldsAt<kPageHeaderSize>(pos);
        if (!BytesAt(header, 1, "OggS\x00"sv)) break;
        const std::uint8_t type = header[5];
        const std::uint32_t serial = header[14] | (header[15] << 8) | (header[16] << 16) |
                                     (static_cast<std::uint32_t>(header[17]) << 24);
        if (type & kBeginOfStream) {
            // First pages come before all others: one after them starts the next file.
            if (begun || streams.Holds(serial)) break;
        } else if (!streams.Holds(serial)) {
            break;  // a page of no stream begun here
        }
        const std::size_t segments = header[26];
        const base::ByteView table = s.BytesView(pos + kPageHeaderSize, segments);
        if (table.size() != segments) break;
        std::int64_t body = 0;
        for (const std::uint8_t lacing : table) body += lacing;
        const std::int64_t next =
            pos + kPageHeaderSize + static_cast<std::int64_t>(segments) + body;
        if (next - 1 > FL || next - P > kMaxOggLength) break;
        if ((type & kBeginOfStream) && !streams.Begin(serial)) break;
        begun = begun || !(type & kBeginOfStream);
        pos = next;
        length = pos - P;
        if (type & kEndOfStream) ++closed;
        if (closed >= streams.Count()) break;
    }
    return length;
}

}  // namespace

bool CheckFor_OGG(ScanState& s) noexcept {
    const std::int64_t P = s.MatchPosition;
    const std::int64_t FL = static_cast<std::int64_t>(s.SourceFileLength);
    const std::int64_t R = FL - P;
    const std::optional<std::int64_t> walked = WalkPages(s, P);
    std::int64_t length = 0;
    if (P == 1) {
        length = FL;
    } else if (walked) {
        length = *walked;
    } else {
        // Not even one whole page: up to the end marker in the R bytes from P (at most 20 MiB),
        // or all of them and 3 more, which the writer completes with zeros past the file's end.
        const std::int64_t n = std::clamp<std::int64_t>(R, 0, kMaxOggLength);
        // Remembered: a flood of page starts searches the bytes after them once, not once each.
        const std::size_t p = FindInView(s, s.BytesView(P, static_cast<std::size_t>(n)), P, kEndMarker);
        const std::int64_t marker = static_cast<std::int64_t>(kEndMarker.size());
        length = (p != 0 ? static_cast<std::int64_t>(p) : n) + marker;
    }
    if (length <= 0 || length > kMaxPosition) return false;
    // A file of a measured stream taken whole holds what lies in it, as the stream does.
    if (!(walked ? s.ExtractWhole(P, s.CurrentFormatName, length) : s.Extract(P, s.CurrentFormatName, length)))
        return false;
    // A measured stream is passed over whole: its other streams' first pages are inside it.
    s.SearchCursor += walked ? length - 1 : kOggSkip;
    return true;
}

}  // namespace scan
