/*
 * Builds Ogg streams page by page and checks the length of each find the scan makes of them.
 * OggPage makes one page, the test joins pages into whole, interleaved, cut and broken streams,
 * and a table pairs each scanned content with the lengths expected, in order.
 */
#include <gtest/gtest.h>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {
namespace {

// Bits of the page header's type byte: 0x02 marks a stream's first page, 0x04 its last.
constexpr char kBegin = 0x02;
constexpr char kEnd = 0x04;

std::string OggPage(char type, std::uint32_t serial, std::size_t payloadSize) {
    std::string lacing;
    std::size_t rest = payloadSize;
    // A value below 255 ends the packet, so 600 bytes give 255, 255, 90, and a multiple of 255
    // needs a closing 0. The count of values must fit one byte, which limits payloadSize to
    // 65,024.
    for (; rest >= 255; rest -= 255) lacing += '\xFF';
    lacing += static_cast<char>(rest);
    // Position, sequence number and checksum stay zero, so no expected find may depend on them. A
    // page takes 27 bytes plus lacing plus payload: 38 for a payload of 10, the amount one case
    // cuts from `two` to drop its last page.
    return "OggS" + std::string(1, '\0') + std::string(1, type) + std::string(8, '\0') +
           Le32(serial) + Le32(0) + Le32(0) + std::string(1, static_cast<char>(lacing.size())) +
           lacing + Body(payloadSize, 'o');
}

TEST(OggDetector, WalksThePagesToTheEndOfTheLastStream) {
    const std::string one = OggPage(kBegin, 7, 30) + OggPage(0, 7, 600) + OggPage(kEnd, 7, 40);
    // Stream 1 ends while stream 2 still has two pages to come, so stopping at the first end page
    // would lose 228 + 38 bytes.
    const std::string two = OggPage(kBegin, 1, 30) + OggPage(kBegin, 2, 30) + OggPage(0, 1, 300) +
                            OggPage(kEnd, 1, 10) + OggPage(0, 2, 200) + OggPage(kEnd, 2, 10);
    const std::string cut = OggPage(kBegin, 7, 30) + OggPage(0, 7, 600);
    const std::string brokenFirstPage = OggPage(kBegin, 7, 300).substr(0, 100);
    struct Case {
        const char* name;
        std::string content;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"one stream, foreign bytes after it",
         Embedded(one),
         {static_cast<std::int64_t>(one.size())}},
        {"two streams in one: one find to the second stream's end",
         Embedded(two),
         {static_cast<std::int64_t>(two.size())}},
        {"no end-of-stream page: to the last whole page",
         Embedded(cut),
         {static_cast<std::int64_t>(cut.size())}},
        {"no end-of-stream page, another stream right after it",
         Embedded(cut + one),
         {static_cast<std::int64_t>(cut.size()), static_cast<std::int64_t>(one.size())}},
        {"no end-of-stream page, then a page of no stream begun",
         Embedded(cut + OggPage(0, 9, 50) + OggPage(kEnd, 9, 50)),
         {static_cast<std::int64_t>(cut.size())}},
        {"two streams begun, one ended, then another file",
         Embedded(two.substr(0, two.size() - 38) + one),
         {static_cast<std::int64_t>(two.size() - 38), static_cast<std::int64_t>(one.size())}},
        // R = 99 bytes follow the match: all of them and three more (zeros past the end).
        {"a first page cut by the end of the file: past its end by two bytes",
         Embedded(brokenFirstPage, 0),
         {102}},
        {"a first page cut by the end of the file, an end marker in it",
         Filler(1000) + brokenFirstPage + std::string("\x00\x0E\x0E", 3) + Body(10),
         {104}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::OGG, c.content)), c.lengths);
    }
}

}  // namespace
}  // namespace scan::testing
