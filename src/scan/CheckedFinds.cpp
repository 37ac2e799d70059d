/*
 * Finds an answer by the hash of the find's bytes, then compares format and bytes in full, so
 * finds whose hashes collide keep separate answers.
 */
#include "scan/CheckedFinds.h"

#include <algorithm>
#include <functional>
#include <string_view>

namespace scan {
namespace {

std::size_t HashOf(base::ByteView bytes) {
    return std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

std::optional<bool> CheckedFinds::Answer(base::ByteView find, Format format) const {
    if (find.size() > kMostFindBytes) return std::nullopt;
    const auto [first, last] = entries_.equal_range(HashOf(find));
    for (auto it = first; it != last; ++it) {
        const Entry& e = it->second;
        if (e.format == format && std::ranges::equal(e.bytes, find)) return e.answer;
    }
    return std::nullopt;
}

void CheckedFinds::Keep(base::ByteView find, Format format, bool answer) {
    // The optional is tested, not the answer in it: a kept false also returns here, so no find is
    // counted twice.
    if (find.size() > kMostFindBytes || Answer(find, format)) return;
    // A total of exactly kMostBytes still fits.
    if (bytes_ + find.size() > kMostBytes) {
        entries_.clear();
        bytes_ = 0;
    }
    entries_.emplace(HashOf(find), Entry{format, answer, std::vector<std::uint8_t>(find.begin(), find.end())});
    bytes_ += find.size();
}

}  // namespace scan
