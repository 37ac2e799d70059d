// Scans with the real picture check: finds that the loader cannot read are dropped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "../EngineFixture.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/ScanLosses.h"
#include "scan/win/PictureCheck.h"

namespace scan {
namespace {

using testing::Bytes;

Bytes ScanFixture(const std::string& name) {
    return testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/scan/" + name);
}

class RealCheckScan : public testing::EngineFixture {
protected:
    RealCheckScan() { host.isPicture = [](const std::string& path) { return win::IsPictureFile(path); }; }
};

TEST_F(RealCheckScan, ARawEightBitDibIsKeptOnceByOneOfItsTwoTries) {
    const Bytes dib = ScanFixture("bitmap-8bit.bmp").substr(14);
    Scan(Input("raw.dll", testing::Padding(300) + dib + testing::Padding(300)));
    const auto finds = Finds(Format::BMP);
    ASSERT_EQ(finds.size(), 1u);
    const Bytes& bmp = finds.begin()->second;
    // OffBits 1074 (the first try, when the loader takes it) or 1078 (the second).
    const Bytes offBits = bmp.substr(10, 4);
    EXPECT_TRUE(offBits == Bytes("\x32\x04\0\0", 4) || offBits == Bytes("\x36\x04\0\0", 4));
    EXPECT_EQ(store.Counter(Format::BMP), 1);
}

TEST_F(RealCheckScan, IconCursorAndBitmapFilesAreKept) {
    Scan(Input("mix.dll", testing::Padding(300) + ScanFixture("icon-two.ico") + testing::Padding(300) +
                              ScanFixture("cursor.cur") + testing::Padding(300) + ScanFixture("bitmap-24bit.bmp")));
    EXPECT_GE(Finds(Format::ICO).size(), 1u);
    EXPECT_GE(Finds(Format::CUR).size(), 1u);
    EXPECT_EQ(Finds(Format::BMP).size(), 1u);
}

std::string Le(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// A metafile found in a file of one block or more ends one byte after its end record, so its
// find (with the line end) has an odd length, which the loader refuses: the check judges the
// metafile by the length its header gives. The stored bytes stay as they were found.
TEST_F(RealCheckScan, AMetafileInALargeFileIsJudgedByItsOwnLength) {
    const Bytes placeable = "\xD7\xCD\xC6\x9A" + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(100, 2) + Le(80, 2) +
                            Le(1440, 2) + Le(0, 4) + Le(0x5A5A, 2);
    const Bytes records = Le(5, 4) + Le(0x20B, 2) + Le(80, 2) + Le(100, 2)  // set window extent
                          + Bytes("\x03\0\0\0\0\0", 6);
    const Bytes wmf = placeable + Le(1, 2) + Le(9, 2) + Le(0x300, 2) + Le((18 + 10 + 6) / 2, 4) + Le(0, 2) +
                      Le(5, 4) + Le(0, 2) + records;
    const Bytes large = testing::Padding(300) + wmf + testing::Padding(static_cast<std::size_t>(kScanBlockSize));
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "checked in memory" : "checked as a stored file");
        if (inMemory) host.isPictureBytes = [](base::ByteView find, Format f) { return win::IsPictureInMemory(find, f); };
        Scan(Input("large.bin", large));
        const auto finds = Finds(Format::WMF);
        ASSERT_EQ(finds.size(), 1u);
        EXPECT_TRUE(testing::SameBytes(finds.begin()->second, wmf + testing::Padding(1) + "\r\n"));
        TearDownStore();
        host.isPictureBytes = nullptr;
    }
}

// A one-bit bitmap of `side` x `side` pixels, its rows plain.
Bytes OneBitBitmap(std::uint32_t side) {
    const std::uint32_t row = (side + 31) / 32 * 4;
    const std::uint32_t size = 62 + row * side;
    return "BM" + Le(size, 4) + Le(0, 4) + Le(62, 4) + Le(40, 4) + Le(side, 4) + Le(side, 4) + Le(1, 2) + Le(1, 2) +
           Le(0, 4) + Le(row * side, 4) + Le(2835, 4) + Le(2835, 4) + Le(2, 4) + Le(0, 4) + Le(0, 4) +
           Le(0xFFFFFF, 4) + Bytes(static_cast<std::size_t>(row) * side, '\xAA');
}

// A 256-colour PCX whose header claims `side` x `side` pixels, 1,297 bytes in all.
Bytes Pcx(std::uint16_t side) {
    Bytes b = Bytes("\x0A\x05\x01\x08", 4) + Le(0, 4) + Le(side - 1u, 2) + Le(side - 1u, 2);
    b.resize(65, '\0');
    b += Bytes("\x01", 1) + Le(side, 2);
    b.resize(128, '\0');
    return b + Bytes(400, 'A') + "\x0C" + Bytes(768, '\0');
}

// With the real checks, pictures too large to be checked are told by their headers alone,
// whether the picture check or the detector's limit refused them, or a PCX was kept unchecked;
// bytes that only start like a bitmap are not.
TEST_F(RealCheckScan, PicturesTooLargeToCheckAreToldByTheirHeaders) {
    host.isPictureBytes = [](base::ByteView find, Format f) { return win::IsPictureInMemory(find, f); };
    host.pictureTooLarge = win::IsTooLargeToCheck;
    host.pictureHeaderLooksWritten = win::HeaderLooksWrittenFor;
    Bytes shortLines = Pcx(60000);
    shortLines.replace(66, 2, Le(7, 2));
    Bytes program = "BM" + Le(52000000, 4) + Bytes(8, 'z') + Bytes("\x28\x00\x00", 3) + Bytes(40, 'z');
    const struct {
        const char* what;
        Bytes file;
        int kept;
        const char* told;
    } cases[] = {
        {"bitmap 5,000 x 5,000", OneBitBitmap(5000), 0, "Files found but not saved: 1\rBMP: a picture too large to be checked"},
        {"bitmap 20,000 x 20,000", OneBitBitmap(20000), 0,
         "Files found but not saved: 1\rBMP: a picture too large to be checked"},
        {"program bytes after BM", program + Bytes(53000000, 'z'), 0, ""},
        {"PCX 60,000 x 60,000", Pcx(60000), 1, "Files saved but not checked: 1\rPCX: a picture too large to be checked"},
        {"PCX 64 x 64", Pcx(64), 1, ""},
        {"PCX 60,000 x 60,000 with lines too short", shortLines, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true).Set(Format::PCX, true);
        Scan(Input("big.dat", testing::Padding(100) + c.file + testing::Padding(100)));
        FinishFindWrites(state);
        EXPECT_EQ(host.rows.size(), static_cast<std::size_t>(c.kept));
        ReportScanLosses(state);
        EXPECT_EQ(host.messages.empty() ? "" : host.messages[0], c.told);
        host.messages.clear();
        TearDownStore();
    }
}

// A bitmap whose file header states 13,376,310 bytes while it holds 9,806 (a piece): cut where
// the scanned file ends, it is kept once when it loads so, and nothing is told; it is never
// megabytes of zeros, nor told as not saved for its raw DIB as well.
TEST_F(RealCheckScan, ABitmapStatingMegabytesMoreIsOneFindCutAtTheFilesEnd) {
    host.isPictureBytes = [](base::ByteView find, Format f) { return win::IsPictureInMemory(find, f); };
    host.pictureTooLarge = win::IsTooLargeToCheck;
    host.pictureHeaderLooksWritten = win::HeaderLooksWrittenFor;
    const Bytes bitmap = testing_support::ReadFile(std::string(KG_PICTURE_CASES) + "/big-stated.bmp");
    ASSERT_EQ(bitmap.size(), 9806u);
    for (const std::size_t after : {0, 2305}) {
        SCOPED_TRACE(after);
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
        const Bytes rest = testing::Padding(after);
        Scan(Input("big.dat", testing::Padding(1001) + bitmap + rest));
        FinishFindWrites(state);
        ReportScanLosses(state);
        const auto finds = Finds(Format::BMP);
        ASSERT_EQ(finds.size(), 1u);
        EXPECT_TRUE(testing::SameBytes(finds.begin()->second, bitmap + rest + "\r\n"));
        EXPECT_TRUE(host.messages.empty()) << host.messages[0];
        host.messages.clear();
        TearDownStore();
    }
}

// Four-colour JPEGs, as print and scanners write them (CMYK and YCCK, with or without a JFIF
// marker ahead of the Adobe one, baseline and progressive), are kept as the colour ones beside
// them are, checked in memory and as stored files.
TEST_F(RealCheckScan, FourColourJpegsAreKept) {
    const char* names[] = {"redblue.jpg", "cmyk.jpg", "cmyk-jfif.jpg", "ycck.jpg", "ycck-progressive.jpg"};
    Bytes container = testing::Padding(300);
    for (const char* name : names) {
        container += testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/loader/" + name) + testing::Padding(300);
    }
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "checked in memory" : "checked as a stored file");
        if (inMemory) host.isPictureBytes = [](base::ByteView find, Format f) { return win::IsPictureInMemory(find, f); };
        Scan(Input("photos.dat", container));
        EXPECT_EQ(Finds(Format::JPG).size(), std::size(names));
        EXPECT_TRUE(host.messages.empty());
        TearDownStore();
        host.isPictureBytes = nullptr;
    }
}

// A picture of the cases' folder.
Bytes Case(const std::string& name) { return testing_support::ReadFile(std::string(KG_PICTURE_CASES) + "/" + name); }

// Where the first image descriptor of `gif` lies: after its screen, colour table and extensions.
std::size_t ImageAt(const Bytes& gif) {
    const auto at = [&gif](std::size_t i) { return static_cast<std::uint8_t>(gif.at(i)); };
    std::size_t p = 13 + (at(10) & 0x80 ? std::size_t{3} << ((at(10) & 7) + 1) : 0);
    while (at(p) == 0x21) {
        for (p += 2; at(p) != 0; p += at(p) + 1u) {
        }
        ++p;
    }
    return p;
}

// GIFs without their one-byte trailer (each as its writer made it, less its last byte): each is
// kept up to where its blocks end, written with the trailer and the line end after it, whether checked in memory or
// as a stored file, back to back, alone in random bytes, across the block edge and at the file's
// end; one whose blocks end so and that does not load is told under GIF.
TEST_F(RealCheckScan, GifsWithoutTheirTrailerAreKeptOrTold) {
    const auto cut = [](const Bytes& gif) { return gif.substr(0, gif.size() - 1); };
    Bytes tiles;
    std::vector<Bytes> each;
    for (int i = 0; i < 400; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "tiles/%03d.gif", i);
        each.push_back(cut(Case(name)));
        tiles += each.back();
    }
    std::mt19937 noise(7);
    const auto random = [&noise](std::size_t n) {
        Bytes b(n, '\0');
        for (char& c : b) c = static_cast<char>(noise());
        return b;
    };
    const Bytes a = cut(Case("gif-89a-a.gif"));
    const Bytes b = cut(Case("gif-89a-b.gif"));
    Bytes empty = a;  // no pixels: a screen and an image of width 0
    empty.replace(6, 2, Bytes(2, '\0'));
    empty.replace(ImageAt(empty) + 5, 2, Bytes(2, '\0'));
    const std::size_t edge = static_cast<std::size_t>(kScanBlockSize) - 29;  // the GIF's first byte lies 29 before it
    const struct {
        const char* what;
        Bytes file;
        std::vector<Bytes> kept;
        const char* told;
    } cases[] = {
        {"400 back to back", tiles, each, ""},
        {"alone at an odd offset in random bytes", random(1001) + a + random(777), {a}, ""},
        {"across the block edge", testing::Padding(edge) + b + testing::Padding(1000), {b}, ""},
        {"at the file's end", testing::Padding(333) + b, {b}, ""},
        {"one that does not load", testing::Padding(100) + empty + testing::Padding(100), {},
         "Files found but not saved: 1\rGIF: a picture that does not load"},
    };
    for (const auto& c : cases) {
        for (const bool inMemory : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (inMemory ? ", checked in memory" : ", checked as a stored file"));
            host.isPictureBytes = nullptr;
            if (inMemory) host.isPictureBytes = [](base::ByteView find, Format f) { return win::IsPictureInMemory(find, f); };
            state.options.ScanFormatFlags = FormatFlags::None().Set(Format::GIF, true);
            Scan(Input("gifs.dat", c.file));
            FinishFindWrites(state);
            ReportScanLosses(state);
            std::vector<Bytes> found;
            for (const auto& [name, bytes] : Finds(Format::GIF)) found.push_back(bytes);
            std::vector<Bytes> expected;
            for (const Bytes& gif : c.kept) expected.push_back(gif + "\x3B\r\n");  // the trailer added
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(found.size(), expected.size());
            EXPECT_TRUE(found == expected);
            EXPECT_EQ(host.messages.empty() ? "" : host.messages[0], c.told);
            host.messages.clear();
            TearDownStore();
        }
    }
}

}  // namespace
}  // namespace scan
