#pragma once
// Single bytes of the scanned file for a walk that reads far past the block in memory: a page at a
// time, so that a walk of small steps costs one read of the file a page. A page the source's
// buffer holds is read there in place: a walk of a few steps copies nothing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "scan/SourceBuffer.h"

namespace scan {

class PagedBytes {
public:
    explicit PagedBytes(SourceBuffer& source) : source_(source) {}

    // The byte at 1-based `position`; zero outside the file.
    std::uint8_t At(std::int64_t position) {
        if (start_ == 0 || position < start_ || position >= end_) Load(position);
        return data_[static_cast<std::size_t>(position - start_)];
    }
    // The bytes from 1-based `position` to the end of its page: at least one, zeros outside the
    // file. Valid until the next call.
    std::span<const std::uint8_t> From(std::int64_t position) {
        if (start_ == 0 || position < start_ || position >= end_) Load(position);
        return {data_ + (position - start_), static_cast<std::size_t>(end_ - position)};
    }

private:
    static constexpr std::int64_t kPage = 65536;

    // Out of line: a walk loads a page seldom, and At stays small enough to be inlined.
    [[gnu::noinline]] void Load(std::int64_t position) {
        start_ = position;
        const auto length = static_cast<std::int64_t>(source_.Length());
        if (position >= 1 && position <= length) {
            const std::int64_t count = std::min(kPage, length - position + 1);
            const std::span<std::uint8_t> held =
                source_.BufferedBytes(static_cast<std::uint64_t>(position), static_cast<std::size_t>(count));
            if (!held.empty()) {
                data_ = held.data();
                end_ = position + count;
                return;
            }
        }
        source_.Read(position, std::span<std::uint8_t>(page_));
        data_ = page_.data();
        end_ = position + kPage;
    }

    SourceBuffer& source_;
    std::array<std::uint8_t, kPage> page_;
    const std::uint8_t* data_ = nullptr;  // the page: in the source's buffer, or page_
    std::int64_t start_ = 0;  // 0 while nothing is read
    std::int64_t end_ = 0;
};

}  // namespace scan
