// The kinds of TIFF the image library does not decode, told from the first directory; no input
// makes the reading fault.
#include "pictures/TiffKinds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pictures {
namespace {

// Writes the low byte first: Le(34712, 2) gives 0x98, 0x87. Higher bytes of the value are dropped
// without notice, and `bytes` must not exceed 4, since a shift by 32 or more is undefined.
std::string Le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// Takes 12 bytes once written: tag and type 2 each, count and value 4 each. A single 16-bit value
// lands in the first half of the value field, where a little-endian TIFF keeps it.
struct Entry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};

// A TIFF of one directory at 8, then `tail` (the out-of-line values start at 8 + its size).
std::string Tiff(const std::vector<Entry>& entries, const std::string& tail = {}) {
    std::string t = std::string("II*\0", 4) + Le(8, 4) + Le(static_cast<std::uint32_t>(entries.size()), 2);
    for (const Entry& e : entries) t += Le(e.tag, 2) + Le(e.type, 2) + Le(e.count, 4) + Le(e.value, 4);
    return t + Le(0, 4) + tail;
}

base::ByteView View(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

TEST(TiffKinds, SampleSizesAndCompressionsTheLibraryDoesNotDecode) {
    // Where the tail starts: header 8, entry count 2, two entries of 12, next-directory offset 4,
    // so 38. Three 16-bit sizes need 6 bytes and do not fit the 4-byte value field, which then
    // holds this offset. It is right only for a directory of two entries.
    const std::uint32_t values = 8 + 2 + 12 * 2 + 4;
    const struct {
        const char* what;
        std::string tiff;
        const char* told;
    } cases[] = {
        {"8 bits, LZW", Tiff({{258, 3, 1, 8}, {259, 3, 1, 5}}), ""},
        {"16 bits, JPEG", Tiff({{258, 3, 1, 16}, {259, 3, 1, 7}}), ""},
        {"no sample size: 1 bit", Tiff({{259, 3, 1, 4}}), ""},
        {"12 bits", Tiff({{258, 3, 1, 12}, {259, 3, 1, 1}}), "12 bits a sample"},
        {"2 bits", Tiff({{258, 3, 1, 2}}), "2 bits a sample"},
        {"three samples of 12 bits, out of line",
         Tiff({{258, 3, 3, values}, {259, 3, 1, 1}}, Le(12, 2) + Le(12, 2) + Le(12, 2)), "12 bits a sample"},
        {"three samples of 8 bits, out of line",
         Tiff({{258, 3, 3, values}, {259, 3, 1, 1}}, Le(8, 2) + Le(8, 2) + Le(8, 2)), ""},
        {"JPEG 2000 compression", Tiff({{258, 3, 1, 8}, {259, 3, 1, 34712}}), "compression 34712"},
        {"Motorola order", std::string("MM\0*", 4) + Le(0, 4), ""},
        {"a directory past the end", std::string("II*\0", 4) + Le(4000, 4), ""},
    };
    // An empty answer covers more than pictures that can be decoded: a file in Motorola order or
    // with its directory out of reach gives it too, since no kind could be told.
    for (const auto& c : cases) EXPECT_EQ(TiffKindNotDecoded(View(c.tiff)), c.told) << c.what;
}

TEST(TiffKinds, EveryPrefixIsReadWithoutFault) {
    const std::uint32_t values = 8 + 2 + 12 * 2 + 4;
    const std::string tiff = Tiff({{258, 3, 3, values}, {259, 3, 1, 1}}, Le(12, 2) + Le(12, 2) + Le(12, 2));
    // Both ends are included, from the empty file to the whole one of 44 bytes.
    for (std::size_t n = 0; n <= tiff.size(); ++n) {
        // The shortened string is a temporary that lasts to the end of this statement, so the
        // answer is kept as a string of its own.
        const std::string told = TiffKindNotDecoded(View(tiff.substr(0, n)));
        // The first sample size fills bytes 38 and 39, so no answer may come from fewer than 40
        // bytes. From there on one is allowed, even with the other two sizes still cut off.
        EXPECT_TRUE(told.empty() || n >= values + 2) << n;  // told only once the first value is there
    }
}

}  // namespace
}  // namespace pictures
