#include "scan/Writer.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "scan/SignatureTable.h"

namespace scan {
namespace {

using testing::Bytes;
using testing::EngineFixture;

const Bytes kCrLf = "\r\n";

class WriterTest : public EngineFixture {
protected:
    // The only find of a format: its bytes.
    Bytes OnlyFind(Format f) {
        const auto finds = Finds(f);
        EXPECT_EQ(finds.size(), 1u) << Info(f).code;
        return finds.empty() ? Bytes() : finds.begin()->second;
    }
};

TEST(WriterSizeText, BytesBelow1000ElseKilobytes) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0 Bytes"}, {999, "999 Bytes"}, {1000, "1 KB"}, {1234, "1 KB"}, {1536, "2 KB"}, {2560, "2 KB"},
        {5242880, "5,120 KB"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(SizeText(n), text) << n;
}

TEST_F(WriterTest, CopiesTheBytesAndALineEndAndListsTheFind) {
    const Bytes file = "head" + Bytes(1234, 'p') + "tail";
    OpenAsScanned("Setup.EXE", file);
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 5, "PNG", 1234));
    EXPECT_EQ(OnlyFind(Format::PNG), Bytes(1234, 'p') + kCrLf);
    EXPECT_EQ(Finds(Format::PNG).begin()->first, "1_200/1_Setup.EXE.PNG");
    ASSERT_EQ(host.rows.size(), 1u);
    const ResultRow& row = host.rows[0];
    EXPECT_EQ(row.file, "setup.exe");
    EXPECT_EQ(row.type, "PNG");
    EXPECT_EQ(row.size, "1 KB");
    EXPECT_EQ(row.findName, "1_setup.exe.png");
    EXPECT_EQ(row.containsFile, state.SourceFilePath);
    EXPECT_EQ(testing_support::ReadFile(row.findPath), Bytes(1234, 'p') + kCrLf);
    EXPECT_EQ(store.Counter(Format::PNG), 1);
    EXPECT_EQ((host.sideBarCaptions[{0, 6}]), "PNG\t1");
}

TEST_F(WriterTest, EachFormatEndsItsFindByItsOwnRule) {
    OpenAsScanned("a.bin", "0123456789");
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 2, "PCX", 5));
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 2, "AVI", 5));
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 8, "WAV", 6));  // three bytes past the end
    EXPECT_EQ(OnlyFind(Format::PCX), "12345");
    EXPECT_EQ(OnlyFind(Format::AVI), Bytes("12345") + Bytes(3, '\0'));
    EXPECT_EQ(OnlyFind(Format::WAV), Bytes("789") + Bytes(3, '\0') + kCrLf);
}

TEST_F(WriterTest, RawIconGetsTheTemplateHeaderAndTheDibsFirstByte) {
    // P is one byte into a DIB: bytes 10 to 13 from P are biHeight's high half and biPlanes 1.
    Bytes dib = Bytes("\x28\x00\x00\x00\x20\x00\x00\x00\x40\x00\x00\x00\x01\x00\x08\x00", 16) + Bytes(30, 'd');
    OpenAsScanned("r.dll", dib);
    state.SynthIconMode = kSynthIconModeOn;
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 2, "ICO", 20));
    EXPECT_EQ(OnlyFind(Format::ICO), Bytes(kIconHeaderTemplate) + "(" + dib.substr(1, 20) + kCrLf);
}

TEST_F(WriterTest, RawIconFailingTheHeaderTestWritesNothingAndAnswersTrue) {
    Bytes dib = Bytes("\x28\x00\x00\x00\x20\x00\x00\x00\x40\x00\x00\x00\x02\x00\x08\x00", 16) + Bytes(30, 'd');
    OpenAsScanned("r.dll", dib);
    state.SynthIconMode = kSynthIconModeOn;
    EXPECT_TRUE(ExtractMultimediaFile_NOW(state, 2, "ICO", 20));
    EXPECT_TRUE(Finds(Format::ICO).empty());
    EXPECT_TRUE(host.rows.empty());
    EXPECT_EQ(store.Counter(Format::ICO), 0);
}

TEST_F(WriterTest, RawCursorAndRawBitmapGetTheirRecordsInFront) {
    OpenAsScanned("r.dll", "(abcdefgh");
    state.SynthIconMode = kSynthIconModeOn;
    state.IconDir = {.reserved = 0, .type = 1, .count = 1};
    state.IconDirEntry = {.width = 32, .height = 32, .colorCount = 0, .reserved = 0, .planes = 1, .bitCount = 1,
                          .bytesInRes = 0x01020304, .imageOffset = 22};
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 2, "CUR", 3));
    state.SynthIconMode = 0;
    EXPECT_EQ(OnlyFind(Format::CUR), Bytes("\0\0\x01\0\x01\0\x20\x20\0\0\x01\0\x01\0\x04\x03\x02\x01\x16\0\0\0", 22) +
                                         "(abc" + kCrLf);

    state.RawDibMode = kRawDibModeOn;
    state.BitmapFileHeader = {.type = 19778, .size = 0x0A0B0C0D, .reserved1 = 0, .reserved2 = 0, .offBits = 54};
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "BMP", 4));
    EXPECT_EQ(OnlyFind(Format::BMP), Bytes("BM\x0D\x0C\x0B\x0A\0\0\0\0\x36\0\0\0", 14) + "(abc" + kCrLf);
}

TEST_F(WriterTest, APictureThatDoesNotLoadIsDeletedAndNotCounted) {
    host.isPicture = [](const std::string&) { return false; };
    OpenAsScanned("a.bin", Bytes(100, 'x'));
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "JPG", 50));
    EXPECT_TRUE(ExtractMultimediaFile_NOW(state, 1, "MID", 50));  // sounds always pass
    EXPECT_TRUE(ExtractMultimediaFile_NOW(state, 1, "OGG", 50));  // not checked at all
    EXPECT_TRUE(Finds(Format::JPG).empty());
    EXPECT_EQ(store.Counter(Format::JPG), 0);
    EXPECT_EQ(host.rows.size(), 2u);
}

TEST_F(WriterTest, TotalsAndSideBarCaptions) {
    OpenAsScanned("a.bin", Bytes(3000, 'x'));
    store.SetCounter(Format::ASF, 1233);
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "ASF", 999));
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "ASF", 1000));
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "XM", 1000000));
    EXPECT_EQ(host.rows[0].size, "999 Bytes");
    EXPECT_EQ(host.labels[PanelLabel::FilesFound], "3 files found.");
    EXPECT_EQ(host.labels[PanelLabel::Megabytes], "[ 0.96 MB ]");
    EXPECT_EQ((host.sideBarCaptions[{1, 8}]), "ASF/WMV\t1,235");
    EXPECT_EQ((host.sideBarCaptions[{1, 9}]), "XM\t1");
}

TEST_F(WriterTest, NegativeLengthOrUnknownFormatWritesNothing) {
    OpenAsScanned("a.bin", "abc");
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "PNG", -1));
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "XYZ", 2));
    EXPECT_TRUE(Finds(Format::PNG).empty());
}

}  // namespace
}  // namespace scan
