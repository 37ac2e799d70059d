// The icon, cursor and bitmap detectors, called at a match as the scanner calls them, on real
// files embedded in files below and above one block.

#include <gtest/gtest.h>

#include "../EngineFixture.h"
#include "scan/Detectors.h"
#include "scan/SignatureTable.h"
#include "scan/FindsWrittenBehind.h"

namespace scan {
namespace {

using testing::Bytes;
using testing::EngineFixture;

Bytes Fixture(const std::string& name) {
    const Bytes bytes = testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/scan/" + name);
    EXPECT_FALSE(bytes.empty()) << name;
    return bytes;
}

constexpr std::size_t kAt = 1001;                  // where the embedded file starts
const std::size_t kBig = kScanBlockSize + 4096;    // a file of more than one block
const std::size_t kSmall = 20000;

class IconCursorBitmapTest : public EngineFixture {
protected:
    // A file of `total` bytes holding `inner` at kAt.
    void Embed(const Bytes& inner, std::size_t total) {
        Bytes bytes = testing::Padding(std::max(total, kAt - 1 + inner.size()));
        bytes.replace(kAt - 1, inner.size(), inner);
        embedded = bytes;
        OpenAsScanned("host.dll", bytes);
    }
    // Calls a detector at file position P as the scanner would; answers the skip it added.
    std::int64_t Detect(Detector detector, std::int64_t P, const char* name, bool* wrote = nullptr) {
        state.MatchPosition = P;
        state.SearchCursor = P;  // block 1
        state.CurrentFormatName = name;
        const bool result = detector(state);
        FinishFindWrites(state);  // as at the end of a file
        if (wrote) *wrote = result;
        return state.SearchCursor - P;
    }
    // `n` bytes of the embedded file from 1-based `from`, zeros past its end.
    Bytes FileBytes(std::size_t from, std::size_t n) const {
        Bytes out = embedded.substr(from - 1, n);
        out.resize(n, '\0');
        return out;
    }
    Bytes embedded;

    Bytes OnlyFind(Format f) {
        const auto finds = Finds(f);
        EXPECT_EQ(finds.size(), 1u) << Info(f).code;
        return finds.empty() ? Bytes() : finds.begin()->second;
    }
};

TEST_F(IconCursorBitmapTest, IconFilesAreFoundWholeInSmallAndLargeFiles) {
    for (const char* name : {"icon-8bit.ico", "icon-two.ico"}) {
        for (std::size_t total : {kSmall, kBig}) {
            TearDownStore();
            const Bytes icon = Fixture(name);
            Embed(icon, total);
            bool wrote = false;
            // Skipped to its last byte: the next search starts where another icon may follow.
            EXPECT_EQ(Detect(&CheckFor_ICO_vista, kAt, "ICO", &wrote),
                      static_cast<std::int64_t>(icon.size()) - 1);
            EXPECT_TRUE(wrote);
            EXPECT_TRUE(testing::SameBytes(OnlyFind(Format::ICO), icon + "\r\n")) << name << " in " << total;
        }
    }
}

TEST_F(IconCursorBitmapTest, IconDirectoriesThatBreakARuleGiveNoFind) {
    const Bytes icon = Fixture("icon-two.ico");
    struct Case {
        const char* what;
        std::size_t at;
        std::uint64_t value;
        int width;
    } cases[] = {
        {"no entries", 4, 0, 2},
        {"101 entries", 4, 101, 2},
        {"reserved byte", 6 + 3, 1, 1},
        {"two planes", 6 + 4, 2, 2},
        {"48 bits", 6 + 16 + 6, 48, 2},
        {"tiny image", 6 + 8, 16, 4},
        {"offsets fall", 6 + 16 + 12, 37, 4},
        {"offset too far", 6 + 12, 2048577, 4},
    };
    for (const Case& c : cases) {
        Bytes bad = icon;
        testing::PutLe(bad, c.at, c.value, c.width);
        Embed(bad, kSmall);
        bool wrote = true;
        EXPECT_EQ(Detect(&CheckFor_ICO_vista, kAt, "ICO", &wrote), 0) << c.what;
        EXPECT_FALSE(wrote) << c.what;
    }
    EXPECT_TRUE(Finds(Format::ICO).empty());
    // 32 bits, or no planes, only where the image starts with an info header or a PNG.
    Bytes noHeader = Fixture("icon-32bit.ico");
    noHeader[22] = 41;
    Embed(noHeader, kSmall);
    EXPECT_EQ(Detect(&CheckFor_ICO_vista, kAt, "ICO"), 0);
    Embed(Fixture("icon-32bit.ico"), kSmall);
    EXPECT_EQ(Detect(&CheckFor_ICO_vista, kAt, "ICO"),
              static_cast<std::int64_t>(Fixture("icon-32bit.ico").size()) - 1);
}

// One image past 10,000 bytes is an icon when its image starts as readers want it; else it is
// no find, told as too large.
TEST_F(IconCursorBitmapTest, ASingleImageIconLargerThan10000BytesIsTakenWhenItsImageHolds) {
    Bytes icon = Fixture("icon-8bit.ico");
    testing::PutLe(icon, 6 + 8, 10000 - 22 + 1, 4);  // BytesInRes: offset 22 + this = 10,001
    icon.resize(10001);
    Embed(icon, kSmall);
    EXPECT_EQ(Detect(&CheckFor_ICO_vista, kAt, "ICO"), 10001 - 1);
    TearDownStore();
    icon[22] = 41;  // no info header
    Embed(icon, kSmall);
    EXPECT_EQ(Detect(&CheckFor_ICO_vista, kAt, "ICO"), 0);
}

TEST_F(IconCursorBitmapTest, AnIconMustEndWithinTheFile) {
    const Bytes icon = Fixture("icon-8bit.ico");
    for (const auto& [cut, found] : {std::pair{0, true}, std::pair{1, false}}) {
        TearDownStore();
        Embed(icon.substr(0, icon.size() - cut), 0);  // the icon ends the file, or one byte is missing
        EXPECT_EQ(Detect(&CheckFor_ICO_vista, kAt, "ICO") != 0, found) << cut;
    }
}

// The image is measured by its own header: 40 bytes, 1,024 of colour table, 32 rows of 32 bytes
// and 32 rows of the AND mask's 4.
TEST_F(IconCursorBitmapTest, ARawIconImageBecomesAnIconWithTheTemplateHeader) {
    const Bytes icon = Fixture("icon-8bit.ico");
    const Bytes image = icon.substr(22);  // the DIB without a directory
    for (std::size_t total : {kSmall, kBig}) {
        TearDownStore();
        Embed(image, total);
        const std::int64_t P = kAt + 1;  // the signature starts one byte into the DIB
        EXPECT_EQ(Detect(&CheckFor_ICO32, P, "ICO"), 1);
        EXPECT_TRUE(YparxeiToOffsetStoBMPheader(state, P));
        const Bytes expected = Bytes(kIconHeaderTemplate) + FileBytes(kAt, 2216) + "\r\n";
        EXPECT_TRUE(testing::SameBytes(OnlyFind(Format::ICO), expected)) << total;
        EXPECT_TRUE(testing::SameBytes(OnlyFind(Format::ICO).substr(22, 2216), icon.substr(22, 2216)));  // the whole image
    }
}

TEST_F(IconCursorBitmapTest, ARawMonochromeImageIsACursorWithType1OnlyWhenCursorsAreChosen) {
    const Bytes cursor = Fixture("cursor.cur");
    const Bytes image = cursor.substr(22);
    const std::int64_t P = kAt + 1;
    state.options.ScanFormatFlags.Set(Format::CUR, false);
    Embed(image, kSmall);
    EXPECT_EQ(Detect(&CheckFor_ICO32, P, "ICO"), 0);
    EXPECT_TRUE(Finds(Format::CUR).empty());

    state.options.ScanFormatFlags.Set(Format::CUR, true);
    EXPECT_EQ(Detect(&CheckFor_ICO32, P, "ICO"), 1);
    const std::uint32_t bytesInRes = 40 + 8 + 128 + 128;  // header, two colours, image, AND mask
    Bytes header = Bytes("\0\0\x01\0\x01\0\x20\x20\0\0\x01\0\x01\0", 14);
    testing::PutLe(header, 14, bytesInRes, 4);
    testing::PutLe(header, 18, 22, 4);
    // "(" is the DIB's first byte; then the rest of the image from P.
    EXPECT_TRUE(testing::SameBytes(OnlyFind(Format::CUR), header + FileBytes(kAt, bytesInRes) + "\r\n"));
}

TEST_F(IconCursorBitmapTest, CursorFilesUpTo32768BytesOfImage) {
    const Bytes cursor = Fixture("cursor.cur");
    Embed(cursor, kBig);
    EXPECT_EQ(Detect(&CheckFor_CUR, kAt, "CUR"), static_cast<std::int64_t>(cursor.size()) - 1);
    EXPECT_TRUE(testing::SameBytes(OnlyFind(Format::CUR), cursor + "\r\n"));
    for (const auto& [bytesInRes, found] : {std::pair{32768, true}, std::pair{32769, false}}) {
        Bytes big = cursor;
        testing::PutLe(big, 14, bytesInRes, 4);
        Embed(big, kSmall);
        EXPECT_EQ(Detect(&CheckFor_CUR, kAt, "CUR") != 0, found) << bytesInRes;
    }
    Bytes wide = cursor;
    wide[6] = 48;
    Embed(wide, kSmall);
    EXPECT_EQ(Detect(&CheckFor_CUR, kAt, "CUR"), 0);
}

TEST_F(IconCursorBitmapTest, BitmapFilesAreTakenByTheirSizeFieldAndMarkTheirDib) {
    const Bytes bmp = Fixture("bitmap-8bit.bmp");
    for (std::size_t total : {kSmall, kBig}) {
        TearDownStore();
        Embed(bmp, total);
        EXPECT_EQ(Detect(&CheckFor_BMP, kAt, "BMP"), 1);
        EXPECT_TRUE(testing::SameBytes(OnlyFind(Format::BMP), bmp + "\r\n")) << total;
        // The DIB right after the file header went out with it: the raw detector leaves it.
        EXPECT_EQ(Detect(&CheckFor_BMP2, kAt + 14, "BMP"), 0);
    }
}

TEST_F(IconCursorBitmapTest, ABitmapHeaderIsTakenWhenADibSizeLiesInItsFirstBytesOrItsInfoHeaderHolds) {
    // The info header's size and the pixels' offset hold nothing; "28 00 00" begins `at` bytes
    // after "BM", and must end within the 18 bytes after it (whole-file mode, a small file) or
    // within the first 18 bytes of the header (a file of more than one block).
    for (const std::size_t total : {kSmall, kBig}) {
        const std::size_t lastAt = total == kSmall ? 16 : 15;
        for (std::size_t at = 6; at <= 20; ++at) {
            TearDownStore();
            Bytes header = "BM" + Bytes(30, 'z');
            testing::PutLe(header, 2, 200, 4);
            header.replace(at, 3, Bytes("\x28\x00\x00", 3));
            Embed(header, total);
            EXPECT_EQ(Detect(&CheckFor_BMP, kAt, "BMP"), at <= lastAt ? 1 : 0) << total << " " << at;
        }
    }
    // No DIB size: an info header readers take, with the pixels after it and within the size.
    struct Case {
        std::uint32_t infoSize, offBits;
        std::int64_t skip;
    };
    for (const Case c : {Case{12, 26, 1}, Case{12, 200, 1}, Case{12, 201, 0}, Case{12, 25, 0},
                         Case{64, 78, 1}, Case{13, 100, 0}}) {
        TearDownStore();
        Bytes header = "BM" + Bytes(30, 'z');
        testing::PutLe(header, 2, 200, 4);
        testing::PutLe(header, 10, c.offBits, 4);
        testing::PutLe(header, 14, c.infoSize, 4);
        Embed(header, kSmall);
        EXPECT_EQ(Detect(&CheckFor_BMP, kAt, "BMP"), c.skip) << c.infoSize << " " << c.offBits;
    }
}

TEST_F(IconCursorBitmapTest, ASecondCopyOfABitmapFilesDibIsTakenAsARawDib) {
    const Bytes bmp = Fixture("bitmap-24bit.bmp");
    Scan(Input("two.dll", testing::Padding(200) + bmp + testing::Padding(200) + bmp.substr(14) + testing::Padding(200)));
    const auto finds = Finds(Format::BMP);
    ASSERT_EQ(finds.size(), 2u);
    EXPECT_TRUE(testing::SameBytes(finds.at("1_200/1_two.dll.BMP"), bmp + "\r\n"));
    EXPECT_TRUE(testing::SameBytes(finds.at("1_200/2_two.dll.BMP"), bmp + "\r\n"));  // 24 bits: OffBits 54 is right
}

TEST_F(IconCursorBitmapTest, BitmapSizeFieldsOutOfBoundsGiveNoFindAndAShortFileIsCutAtItsEnd) {
    const Bytes bmp = Fixture("bitmap-24bit.bmp");
    for (std::uint32_t size : {64u, 15728641u}) {
        Bytes bad = bmp;
        testing::PutLe(bad, 2, size, 4);
        Embed(bad, kSmall);
        EXPECT_EQ(Detect(&CheckFor_BMP, kAt, "BMP"), 0) << size;
    }
    Embed(bmp.substr(0, 300), 0);  // cut: a piece, to the end of the file
    EXPECT_EQ(Detect(&CheckFor_BMP, kAt, "BMP"), 1);
    EXPECT_TRUE(testing::SameBytes(OnlyFind(Format::BMP), bmp.substr(0, 300) + "\r\n"));
}

TEST_F(IconCursorBitmapTest, RawDibsGetAFileHeaderFourBytesShortFirstAndTheRealOneSecond) {
    const Bytes bmp = Fixture("bitmap-8bit.bmp");
    const Bytes image = bmp.substr(14);
    const std::uint32_t sizeImage = 40 * 30;
    for (bool firstLoads : {true, false}) {
        TearDownStore();
        int tries = 0;
        host.isPicture = [&](const std::string&) { return ++tries > 1 || firstLoads; };
        Embed(image, kBig);
        EXPECT_EQ(Detect(&CheckFor_BMP2, kAt, "BMP"), 2);
        const std::uint32_t offBits = firstLoads ? 1074 : 1078;
        Bytes header = Bytes("BM", 2);
        testing::PutLe(header, 2, offBits + sizeImage, 4);
        testing::PutLe(header, 6, 0, 4);
        testing::PutLe(header, 10, offBits, 4);
        EXPECT_TRUE(testing::SameBytes(OnlyFind(Format::BMP), header + FileBytes(kAt, offBits + sizeImage - 14) + "\r\n"))
            << firstLoads;
        EXPECT_EQ(state.RawDibMode, 0);
    }
}

TEST_F(IconCursorBitmapTest, RawDibsOfUntakenDepthsOrSizesGiveNoFind) {
    const Bytes dib = Fixture("bitmap-24bit.bmp").substr(14);
    struct Case {
        const char* what;
        std::size_t at;
        std::uint64_t value;
        int width;
        std::int64_t skip;
    } cases[] = {
        {"24 bits, no pixels: 40 bytes", 20, 0, 4, 0},
        {"32 bits", 14, 32, 2, 0},
        {"1 plane and 1 bit", 14, 1, 2, 0},
        {"pixels past the end", 20, 30000, 4, 0},
        {"4 bits, no pixels: 100 bytes", 14, 4, 2, 2},
    };
    for (const Case& c : cases) {
        Bytes bad = dib;
        testing::PutLe(bad, c.at, c.value, c.width);
        if (c.at == 14 && c.value == 4) testing::PutLe(bad, 20, 0, 4);
        Embed(bad, kSmall);
        EXPECT_EQ(Detect(&CheckFor_BMP2, kAt, "BMP"), c.skip) << c.what;
    }
}

TEST_F(IconCursorBitmapTest, AWholeScanFindsEachImageOnceThroughItsFirstSignature) {
    Bytes file = testing::Padding(500) + Fixture("icon-8bit.ico") + testing::Padding(300) +
                 Fixture("bitmap-8bit.bmp") + testing::Padding(300) + Fixture("cursor.cur") + testing::Padding(300) +
                 Fixture("bitmap-24bit.bmp").substr(14) + testing::Padding(300);
    Scan(Input("mix.dll", file));
    // The icon and the cursor are found as files, their 32x32 images not again as raw ones; the
    // raw-bitmap detector takes neither those images nor the bitmap file's DIB, only the lone DIB.
    EXPECT_EQ(Finds(Format::ICO).size(), 1u);
    EXPECT_EQ(Finds(Format::CUR).size(), 1u);
    EXPECT_EQ(Finds(Format::BMP).size(), 2u);
    std::vector<std::string> types;
    for (const ResultRow& r : host.rows) types.push_back(r.type);
    EXPECT_EQ(types, (std::vector<std::string>{"CUR", "ICO", "BMP", "BMP"}));
}

}  // namespace
}  // namespace scan
