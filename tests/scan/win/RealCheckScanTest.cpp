// Scans with the real picture check: finds that the loader cannot read are dropped.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace scan
