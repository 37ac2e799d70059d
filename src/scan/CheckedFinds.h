#pragma once
// The picture check's answers for finds already checked, by their exact bytes and format: a
// find whose bytes and format equal one checked before gets the loader's answer again without a
// second load (the same pictures recur in a scan: a program's toolbars and icons in many files).
// Only small finds are kept, up to a total; when it is full the answers kept so far are let go.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/ByteReader.h"
#include "scan/Formats.h"

namespace scan {

class CheckedFinds {
   public:
    static constexpr std::size_t kMostFindBytes = 8 * 1024;
    static constexpr std::size_t kMostBytes = 2 * 1048576;

    // The answer kept for these bytes in this format, if any.
    std::optional<bool> Answer(base::ByteView find, Format format) const;
    void Keep(base::ByteView find, Format format, bool answer);
    std::size_t BytesKept() const { return bytes_; }

   private:
    struct Entry {
        Format format;
        bool answer;
        std::vector<std::uint8_t> bytes;
    };
    std::unordered_multimap<std::size_t, Entry> entries_;  // by the hash of the bytes
    std::size_t bytes_ = 0;
};

}  // namespace scan
