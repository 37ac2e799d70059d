#include <gtest/gtest.h>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

// A GIF-like run of bytes: the signature, `size` bytes in all, ending in `trailer`; the byte
// at offset 192 tells where the search for the trailer starts.
std::string MakeGif(const char* version, std::size_t size, std::uint8_t searchFrom,
                    const std::string& trailer) {
    std::string gif =
        std::string("GIF") + version + Filler(size - 6 - trailer.size(), 21) + trailer;
    gif[192] = static_cast<char>(searchFrom);
    return gif;
}

TEST(GifDetector, EndsAtTheTrailerSearchedFromTheByteAtOffset192) {
    const std::string end89("\x00\x00\x3B", 3);
    const std::string end87("\x00\x3B", 2);
    std::string early = MakeGif("89a", 1000, 10, end89);
    early.replace(100, 3, end89);  // a trailer before the search start is passed over...
    std::string late = MakeGif("89a", 1000, 200, end89);
    late.replace(150, 3, end89);  // ...also past offset 192
    struct Case {
        const char* name;
        std::string sample;
        std::vector<std::int64_t> lengths;
    } cases[] = {
        {"GIF89a: the exact length up to its trailer", MakeGif("89a", 1000, 10, end89), {1000}},
        {"GIF87a", MakeGif("87a", 600, 0, end87), {600}},
        {"GIF89a without an empty block before its trailer", MakeGif("89a", 700, 0, end87), {700}},
        {"the first trailer after the search start", early, {103}},
        {"a trailer before the search start", late, {1000}},
        {"no trailer", MakeGif("89a", 700, 0, "xyz"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lengths(ScanRun::Only(Format::GIF, Embedded(c.sample))), c.lengths);
    }
}

TEST(GifDetector, ARejectedPictureIsTriedOnceMoreToTheNextTrailer) {
    std::string gif = MakeGif("89a", 900, 0, std::string("\x00\x00\x3B", 3));
    gif.replace(400, 3, std::string("\x00\x00\x3B", 3));
    ScanRun run(FormatFlags::None().Set(Format::GIF, true));
    int calls = 0;
    run.host.isPicture = [&](const std::string&) { return ++calls > 1; };
    EXPECT_EQ(Lengths(run.Scan(Embedded(gif))), std::vector<std::int64_t>{900});
}

}  // namespace
}  // namespace scan::testing
