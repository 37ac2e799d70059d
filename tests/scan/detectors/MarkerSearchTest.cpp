#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "DetectorHarness.h"
#include "scan/Search.h"
#include "scan/detectors/MarkerSearch.h"

namespace scan::testing {
namespace {

// Opens `content` as the scanned file the way the scanner does for its first block.
void OpenAsScanned(ScanRun& run, const std::string& content) {
    const std::string path = run.SourceFolder() + "/scanned.bin";
    testing_support::WriteFile(path, content);
    ScanState& s = run.State();
    ASSERT_TRUE(s.source.Open(path));
    s.SourceFileLength = content.size();
    s.WholeFileMode = content.size() < static_cast<std::size_t>(kScanBlockSize);
    const auto block = std::min<std::size_t>(content.size(), kScanBlockSize);
    ASSERT_TRUE(s.source.LoadBlock(1, block));
}

// The first z >= from with W[z - 3] = 1 and W[z] to W[z + 4] = 0, byte by byte; none from
// a start that leaves no room for the 1.
std::size_t MarkedZeroRun(base::ByteView W, std::size_t from) {
    if (from <= 3) return 0;
    for (std::size_t z = std::max<std::size_t>(from, 4); z + 4 <= W.size(); ++z) {
        if (W[z - 4] == 1 && W[z - 1] == 0 && W[z] == 0 && W[z + 1] == 0 && W[z + 2] == 0 && W[z + 3] == 0) return z;
    }
    return 0;
}

TEST(MarkerSearch, GivesWhatAPlainSearchGivesOverPassesOfMatches) {
    // The last is too long to be remembered and is searched afresh each time.
    const std::string markers[] = {std::string("\x00\x3B", 2), std::string("\x00\x00\x3B", 3), "ab",
                                   "TAG", "abTAGab;xabTAGab;xab"};
    for (const std::size_t size : {std::size_t{20000}, std::size_t{kScanBlockSize + 30000}}) {
        SCOPED_TRACE(size);
        std::mt19937 random(size);
        std::string content(size, 'x');
        for (char& c : content) c = std::string_view("\0\0\0\0;abTAGx\x01", 12)[random() % 12];
        ScanRun run;
        OpenAsScanned(run, content);
        ScanState& s = run.State();
        for (int pass = 0; pass < 3; ++pass) {
            for (std::int64_t P = 1 + pass; P < static_cast<std::int64_t>(size);
                 P += 1 + static_cast<std::int64_t>(random() % (size / 40))) {
                s.MatchPosition = P;
                const base::ByteView W = s.LookAheadWindow();
                const std::string& marker = markers[random() % 5];
                const std::size_t from = 1 + random() % 300;
                ASSERT_EQ(FindInWindow(s, W, marker, from), InStr(W, marker, from))
                    << "P " << P << " from " << from;
                ASSERT_EQ(FindInWindow(s, W, "tag", from, MarkerCase::Ignored),
                          InStrNoCase(W, "tag", from))
                    << "P " << P << " from " << from;
                ASSERT_EQ(FindMarkedZeroRunInWindow(s, W, from), MarkedZeroRun(W, from))
                    << "P " << P << " from " << from;
            }
        }
        s.source.Close();
    }
}

// Searches whose views start ahead of the last one and then behind it, in turn, and end anywhere
// (the look-ahead of later finds between the detector's own searches): what was learnt ahead is
// used from behind, and every answer is a plain search's.
TEST(MarkerSearch, SearchesFromBehindWhatWasLearntGiveWhatAPlainSearchGives) {
    const std::string markers[] = {std::string("\x00\x3B", 2), "\xFF\xD9", "ab"};
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 random(seed);
        const std::size_t size = 5000 + random() % 60000;
        std::string content(size, 'x');
        const std::size_t kinds = 2 + random() % 30;  // few markers, or many
        for (char& c : content) {
            const std::size_t k = random() % (kinds + 5);
            c = k < kinds ? 'x' : std::string_view("\0;ab\xFF\xD9\x01", 7)[random() % 7];
        }
        ScanRun run;
        OpenAsScanned(run, content);
        ScanState& s = run.State();
        std::int64_t P = 1;
        for (int q = 0; q < 400; ++q) {
            const std::int64_t step = 1 + static_cast<std::int64_t>(random() % 3000);
            P = q % 2 == 0 ? P + step : std::max<std::int64_t>(1, P - step + 40);
            if (P >= static_cast<std::int64_t>(size)) P = 1 + static_cast<std::int64_t>(random() % size);
            const std::size_t rest = size - static_cast<std::size_t>(P) + 1;
            const std::size_t most = random() % 2 == 0 ? rest : std::min<std::size_t>(rest, 3000);
            const base::ByteView view = s.BytesView(P, 1 + random() % most);
            const std::string& marker = markers[random() % 3];
            const std::size_t from = 1 + random() % std::min<std::size_t>(view.size(), 500);
            ASSERT_EQ(FindInView(s, view, P, marker, from), InStr(view, marker, from))
                << "seed " << seed << " P " << P << " size " << view.size() << " from " << from;
            s.MatchPosition = P;
            const base::ByteView W = s.LookAheadWindow().first(std::min(view.size(), s.LookAheadWindow().size()));
            ASSERT_EQ(FindMarkedZeroRunInWindow(s, W, from), MarkedZeroRun(W, from))
                << "seed " << seed << " P " << P << " from " << from;
            // The marker after the first one found, as a second search that keeps its own memory.
            const std::size_t first = FindInWindow(s, W, marker, from);
            ASSERT_EQ(first, InStr(W, marker, from)) << "seed " << seed << " P " << P << " from " << from;
            if (first != 0) {
                const std::size_t after = first + marker.size();
                ASSERT_EQ(FindInWindow(s, W, marker, after, MarkerCase::Exact, MarkerPass::Next), InStr(W, marker, after))
                    << "seed " << seed << " P " << P << " after " << after;
            }
        }
        s.source.Close();
    }
}

// More markers than memos, several alike in length and in their first and last bytes (so that
// they share a place in the memos' index) and told apart only by bytes inside, asked in turn as
// a flood asks them: from starts that move on a few bytes at a time, now and then from behind.
// Every answer is a plain search's.
TEST(MarkerSearch, ManyMarkersAskedInTurnGiveWhatAPlainSearchGives) {
    std::vector<std::string> markers = {"a", "b", "ab", "ba", "aXb", "aYb", "aZb", "abXb", "abYb",
                                        std::string("\xFF\xD9"), std::string("\x00\x3B", 2),
                                        std::string("\x00\x00\x3B", 3), "IEND\xAE\x42\x60\x82"};
    for (const char middle : std::string("XYZab")) {
        markers.push_back(std::string("aXXX") + middle + "XXb");              // 8 bytes
        markers.push_back(std::string("aXXXXXXX") + middle + "XXXXXb");      // 15 bytes
        markers.push_back(std::string("aX") + middle + std::string(12, 'X') + "b");  // 16 bytes
    }
    ASSERT_GT(markers.size(), std::tuple_size_v<decltype(SourceBuffer::markerMemos)>);
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        std::mt19937 random(seed);
        const std::size_t size = 5000 + random() % 70000;
        std::string content(size, 'X');
        const std::size_t rare = 1 + random() % 40;  // markers' bytes other than X: many, or few
        for (char& c : content) {
            if (random() % rare == 0) c = std::string_view("abYZ;\0\xFF\xD9IEND\xAE\x42\x60\x82", 15)[random() % 15];
        }
        ScanRun run;
        OpenAsScanned(run, content);
        ScanState& s = run.State();
        std::int64_t P = 1;
        for (int q = 0; q < 3000; ++q) {
            P = random() % 50 == 0 ? std::max<std::int64_t>(1, P - static_cast<std::int64_t>(random() % 3000))
                                   : P + static_cast<std::int64_t>(random() % 9);
            if (P >= static_cast<std::int64_t>(size)) P = 1 + static_cast<std::int64_t>(random() % size);
            const std::string& marker = markers[random() % markers.size()];
            const std::size_t from = 1 + random() % 40;
            s.MatchPosition = P;
            const base::ByteView window = s.LookAheadWindow();
            const base::ByteView W = random() % 4 == 0 ? window.first(std::min<std::size_t>(window.size(), random() % 5000))
                                                       : window;
            ASSERT_EQ(FindInWindow(s, W, marker, from), InStr(W, marker, from))
                << "seed " << seed << " P " << P << " marker " << marker << " from " << from;
            ASSERT_EQ(FindInWindow(s, W, marker, from, MarkerCase::Ignored), InStrNoCase(W, marker, from))
                << "seed " << seed << " P " << P << " marker " << marker << " from " << from;
            const base::ByteView view = s.BytesView(P, 1 + random() % (size - static_cast<std::size_t>(P) + 1));
            ASSERT_EQ(FindInView(s, view, P, marker, from), InStr(view, marker, from))
                << "seed " << seed << " P " << P << " marker " << marker << " from " << from;
        }
        s.source.Close();
    }
}

TEST(MarkerSearch, AFileOfSignaturesWithoutEndMarkersIsScannedThrough) {
    std::string gifs = "x";  // not a GIF itself
    for (int i = 0; i < 200000; ++i) gifs += "GIF89a";
    EXPECT_TRUE(ScanRun::Only(Format::GIF, gifs).empty());
}

// InStr, which the memos above are held to, against a plain search: haystacks of few byte values
// (0, FF and two others) and needles of one to six of them, from every start.
TEST(InStr, FindsTheFirstPlaceAtOrAfterTheStartAsAPlainSearchDoes) {
    const std::uint8_t values[] = {0x00, 0xFF, 0x3B, 0xD9};
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::uint8_t> hay(rng() % 200);
        for (auto& b : hay) b = values[rng() % 4];
        std::vector<std::uint8_t> needle(1 + rng() % 6);
        for (auto& b : needle) b = values[rng() % (seed % 3 == 0 ? 2 : 4)];
        if (!hay.empty() && rng() % 2 == 0) {  // often one that is there
            const std::size_t at = rng() % hay.size();
            std::copy_n(needle.begin(), std::min(needle.size(), hay.size() - at),
                        hay.begin() + static_cast<std::ptrdiff_t>(at));
        }
        for (std::size_t from = 1; from <= hay.size() + 2; ++from) {
            const auto found = std::search(
                hay.begin() + static_cast<std::ptrdiff_t>(std::min(from - 1, hay.size())),
                hay.end(), needle.begin(), needle.end());
            const std::size_t plain = from > hay.size() + 1 || found == hay.end()
                                          ? 0
                                          : static_cast<std::size_t>(found - hay.begin()) + 1;
            ASSERT_EQ(InStr(base::ByteView(hay), base::ByteView(needle), from), plain)
                << "seed " << seed << " from " << from;
        }
    }
}

}  // namespace
}  // namespace scan::testing
