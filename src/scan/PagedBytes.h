#pragma once
// Single bytes of the scanned file for a walk that reads far past the block in memory: read a
// page at a time, so that a walk of small steps costs one read of the file a page.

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
        if (start_ == 0 || position < start_ || position >= start_ + kPage) {
            start_ = position;
            source_.Read(start_, std::span<std::uint8_t>(page_));
        }
        return page_[static_cast<std::size_t>(position - start_)];
    }

private:
    static constexpr std::int64_t kPage = 65536;
    SourceBuffer& source_;
    std::array<std::uint8_t, kPage> page_;
    std::int64_t start_ = 0;  // 0 while nothing is read
};

}  // namespace scan
