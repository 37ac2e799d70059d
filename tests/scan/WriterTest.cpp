#include "scan/Writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <new>
#include <random>
#include <filesystem>
#include <utility>
#include <vector>

#include "BitmapFile.h"
#include "base/NumberFormat.h"
#include "base/Text.h"
#include "EngineFixture.h"
#include "pictures/HostilePictures.h"
#include "pictures/PictureHeaderCheck.h"
#include "pictures/SizeTell.h"
#include "scan/FindRows.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/ScanLosses.h"
#include "scan/SignatureTable.h"

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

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

// Makes a folder unwritable for the test's life: read-only, and immutable where the tests run
// with rights that pass over a read-only folder.
class UnwritableFolder {
public:
    explicit UnwritableFolder(std::string path) : path_(std::move(path)) {
#ifdef _WIN32
        _chmod(path_.c_str(), _S_IREAD);
#else
        ::chmod(path_.c_str(), 0555);
        SetImmutable(true);
#endif
    }
    ~UnwritableFolder() {
#ifdef _WIN32
        _chmod(path_.c_str(), _S_IREAD | _S_IWRITE);
#else
        SetImmutable(false);
        ::chmod(path_.c_str(), 0755);
#endif
    }
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    // True when a file can no longer be made in it.
    bool Holds() const {
        const std::string probe = path_ + "/probe";
        std::FILE* f = std::fopen(probe.c_str(), "wb");
        if (!f) return true;
        std::fclose(f);
        std::remove(probe.c_str());
        return false;
    }

private:
#ifndef _WIN32
    void SetImmutable(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
#endif
    std::string path_;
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

// Finds not held in memory are put together with their tail in pieces of 1 MiB: whole at every
// piece's edge, the tail alone in a piece of its own included, and zeros past the file's end.
TEST_F(WriterTest, FindsCopiedInPiecesAreWholeAtEveryPieceEdge) {
    constexpr std::int64_t kPiece = 1048576;
    Bytes file(static_cast<std::size_t>(2 * kPiece + 100), '\0');
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>(i * 7 % 251);
    OpenAsScanned("a.bin", file);
    const struct {
        const char* format;
        std::int64_t from;  // 1-based
        std::int64_t length;
        Bytes tail;
    } cases[] = {
        {"AVI", 2, kPiece - 4, Bytes(3, '\0')},  // the tail ends a piece less one byte
        {"AVI", 2, kPiece - 3, Bytes(3, '\0')},  // ... ends the piece
        {"AVI", 2, kPiece - 2, Bytes(3, '\0')},  // ... passes its edge
        {"WAV", 3, kPiece, kCrLf},                // the bytes fill a piece: the tail alone in the next
        {"WAV", 3, 2 * kPiece + 1, kCrLf},
        {"AVI", 50, 2 * kPiece + 51 + kZeroFillMost, Bytes(3, '\0')},  // ends past the file: zeros
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.length));
        std::filesystem::remove_all(store.AppFolder());
        store.SetCounter(*FormatFromCode(c.format), 0);
        ASSERT_TRUE(ExtractMultimediaFile_NOW(state, c.from, c.format, c.length));
        const std::size_t at = static_cast<std::size_t>(c.from - 1);
        Bytes expected = file.substr(at, static_cast<std::size_t>(c.length));
        expected.resize(static_cast<std::size_t>(c.length), '\0');
        EXPECT_TRUE(testing::SameBytes(OnlyFind(*FormatFromCode(c.format)), expected + c.tail));
    }
}

// A find may end kZeroFillMost bytes past the scanned file, completed with zeros; one that ends
// further past is a piece, cut at the file's end.
TEST_F(WriterTest, OnlyAFewBytesPastTheFilesEndAreZerosAFindEndingFurtherIsCut) {
    const Bytes file = Bytes(100, 'x') + Bytes(100, 'y');
    OpenAsScanned("a.bin", file);
    const struct {
        std::int64_t length;
        Bytes expected;
    } cases[] = {
        {100, Bytes(100, 'y')},
        {100 + kZeroFillMost, Bytes(100, 'y') + Bytes(static_cast<std::size_t>(kZeroFillMost), '\0')},
        {100 + kZeroFillMost + 1, Bytes(100, 'y')},
        {13376310, Bytes(100, 'y')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::filesystem::remove_all(store.AppFolder());
        store.SetCounter(Format::PNG, 0);
        ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 101, "PNG", c.length));
        EXPECT_TRUE(testing::SameBytes(OnlyFind(Format::PNG), c.expected + kCrLf));
        EXPECT_EQ(host.rows.back().size, std::to_string(c.expected.size()) + " Bytes");
    }
}

TEST_F(WriterTest, RawIconGetsTheTemplateHeaderAndTheDibsFirstByte) {
    // P is one byte into a DIB: bytes 10 to 13 from P are biHeight's high half and biPlanes 1.
    Bytes dib = Bytes("\x28\x00\x00\x00\x20\x00\x00\x00\x40\x00\x00\x00\x01\x00\x08\x00", 16) + Bytes(30, 'd');
    OpenAsScanned("r.dll", dib);
    state.SynthIconMode = kSynthIconModeOn;
    state.IconDirEntry.bytesInRes = 2216;  // the template's own: a 32x32 image of 8 bits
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

// The check sees the find exactly as it would be stored; a refused find leaves no file and its
// number goes to the next kept find.
TEST_F(WriterTest, PicturesAreCheckedInMemoryBeforeTheyTakeAFileOrANumber) {
    std::vector<std::pair<Bytes, Format>> checked;
    bool loads = false;
    host.isPictureBytes = [&](base::ByteView find, Format f) {
        checked.emplace_back(Bytes(find.begin(), find.end()), f);
        return loads;
    };
    host.isPicture = [](const std::string& path) {
        ADD_FAILURE() << "stored file checked: " << path;
        return false;
    };
    OpenAsScanned("a.bin", "(abc");
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "JPG", 4));
    EXPECT_TRUE(Finds(Format::JPG).empty());
    EXPECT_EQ(store.Counter(Format::JPG), 0);
    EXPECT_TRUE(host.rows.empty());

    loads = true;
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "JPG", 6));  // 2 bytes past the end: zeros
    const auto jpg = Finds(Format::JPG);
    ASSERT_EQ(jpg.size(), 1u);
    EXPECT_NE(jpg.begin()->first.find("/1_a.bin.JPG"), std::string::npos) << jpg.begin()->first;
    EXPECT_EQ(jpg.begin()->second, Bytes("(abc\0\0", 6) + kCrLf);

    state.RawDibMode = kRawDibModeOn;
    state.BitmapFileHeader = {.type = 19778, .size = 0x0A0B0C0D, .reserved1 = 0, .reserved2 = 0, .offBits = 54};
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "BMP", 4));
    EXPECT_TRUE(ExtractMultimediaFile_NOW(state, 1, "MP3", 4));  // passes by its name: not loaded

    ASSERT_EQ(checked.size(), 3u);
    EXPECT_EQ(checked[0], std::make_pair(Bytes("(abc") + kCrLf, Format::JPG));
    EXPECT_EQ(checked[1], std::make_pair(jpg.begin()->second, Format::JPG));
    EXPECT_EQ(checked[2], std::make_pair(OnlyFind(Format::BMP), Format::BMP));
}

// A find checked where it lies in the scanned file's buffer, its records put in front and its
// line end after: the check and the store see it whole, and the file's bytes around it read as
// before for the matches that follow, whether the find is kept or refused.
TEST_F(WriterTest, AFindCheckedInPlaceLeavesTheScannedBytesAsTheyWere) {
    Bytes file;
    for (int i = 0; i < 200; ++i) file += static_cast<char>('A' + i % 26);
    OpenAsScanned("p.bin", file);
    std::vector<Bytes> checked;
    bool loads = false;
    host.isPictureBytes = [&](base::ByteView find, Format) {
        checked.emplace_back(find.begin(), find.end());
        return loads;
    };
    state.RawDibMode = kRawDibModeOn;
    state.BitmapFileHeader = {.type = 19778, .size = 0x0A0B0C0D, .reserved1 = 0, .reserved2 = 0, .offBits = 54};
    const Bytes record("BM\x0D\x0C\x0B\x0A\0\0\0\0\x36\0\0\0", 14);
    for (const bool kept : {false, true}) {
        loads = kept;
        EXPECT_EQ(ExtractMultimediaFile_NOW(state, 101, "BMP", 50), kept);
        ASSERT_FALSE(checked.empty());
        EXPECT_EQ(checked.back(), record + file.substr(100, 50) + kCrLf);
        const base::ByteView now = state.source.View(1, file.size());
        EXPECT_EQ(Bytes(now.begin(), now.end()), file);
    }
    EXPECT_EQ(OnlyFind(Format::BMP), checked.back());
}

// Past 15 MiB a find is written first and checked as a stored file, which is deleted when it
// does not load.
TEST_F(WriterTest, LargePicturesAreCheckedAsStoredFiles) {
    constexpr std::int64_t kMost = 15 * 1048576;
    int inMemory = 0;
    std::vector<std::string> stored;
    host.isPictureBytes = [&](base::ByteView, Format) { return ++inMemory, false; };
    host.isPicture = [&](const std::string& path) {
        stored.push_back(path);
        EXPECT_TRUE(std::filesystem::exists(path));
        return false;
    };
    OpenAsScanned("a.bin", Bytes(kMost + 1, 'x'));
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "PNG", kMost));
    EXPECT_EQ(inMemory, 1);
    EXPECT_TRUE(stored.empty());
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "PNG", kMost + 1));
    EXPECT_EQ(inMemory, 1);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(stored[0]));
    EXPECT_TRUE(Finds(Format::PNG).empty());
    EXPECT_EQ(store.Counter(Format::PNG), 0);
}

// Past 15 MiB a find whose first bytes and size the host refuses is never written; the host is
// given the find's head as it would be written and its written size.
TEST_F(WriterTest, LargePicturesRefusedByTheirHeadAreNeverWritten) {
    constexpr std::int64_t kMost = 15 * 1048576;
    std::vector<std::pair<Bytes, std::uint64_t>> heads;
    bool refuse = true;
    host.refusedByHead = [&](base::ByteView head, std::uint64_t size, Format) {
        heads.emplace_back(Bytes(head.begin(), head.end()), size);
        return refuse;
    };
    int stored = 0;
    host.isPicture = [&](const std::string&) { return ++stored, true; };
    Bytes source(kMost + 100, 'x');
    source.replace(0, 4, "head");
    OpenAsScanned("a.bin", source);
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "TGA", kMost + 1));
    EXPECT_EQ(stored, 0);
    EXPECT_TRUE(Finds(Format::TGA).empty());
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].first, "head" + Bytes(60, 'x'));
    EXPECT_EQ(heads[0].second, std::uint64_t{kMost + 1 + 2});  // with its line end

    refuse = false;
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "TGA", kMost + 1));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(Finds(Format::TGA).size(), 1u);
    EXPECT_EQ(store.Counter(Format::TGA), 1);
    EXPECT_TRUE(ExtractMultimediaFile_NOW(state, 1, "MP3", kMost + 1));  // passes by its name
    EXPECT_EQ(heads.size(), 2u);
}

// A picture refused for its size alone is told at the end of the scan, whether it was refused in
// memory, as a stored file or by its head; one refused as no picture is not.
TEST_F(WriterTest, PicturesTooLargeToCheckAreTold) {
    constexpr std::int64_t kMost = 15 * 1048576;
    bool tooLarge = false;
    host.isPictureBytes = [](base::ByteView, Format) { return false; };
    host.isPicture = [](const std::string&) { return false; };
    host.refusedByHead = [](base::ByteView, std::uint64_t size, Format) { return size > kMost + 100; };
    host.pictureTooLarge = [&](base::ByteView, std::uint64_t, Format) { return tooLarge; };
    host.pictureFileTooLarge = [&](const std::string& path) {
        EXPECT_TRUE(std::filesystem::exists(path));
        return tooLarge;
    };
    OpenAsScanned("a.bin", Bytes(kMost + 200, 'x'));
    for (const bool large : {false, true}) {
        tooLarge = large;
        EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "JPG", 100));          // in memory
        EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "PNG", kMost + 1));    // as a stored file
        EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "TGA", kMost + 150));  // by its head
        EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 2, "JPG", 90));   // formats told already
        EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 2, "PNG", 100));
        ReportScanLosses(state);
    }
    for (const Format f : {Format::JPG, Format::PNG, Format::TGA}) {
        EXPECT_TRUE(Finds(f).empty());
        EXPECT_EQ(store.Counter(f), 0);
    }
    EXPECT_TRUE(host.rows.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "Files found but not saved: 5\rJPG: a picture too large to be checked\r"
              "PNG: a picture too large to be checked\rTGA: a picture too large to be checked");
}

// A PCX find is kept without the check; one the loader would refuse for its size is told so.
TEST_F(WriterTest, APcxTooLargeToCheckIsKeptAndTold) {
    // 256 colours, its picture data, the palette marker and the palette: 1,297 bytes in all.
    const auto pcx = [](std::uint16_t side, std::uint16_t bytesPerLine) {
        Bytes b = Bytes("\x0A\x05\x01\x08", 4) + Bytes(4, '\0');
        testing::PutLe(b, 8, side - 1u, 2);
        testing::PutLe(b, 10, side - 1u, 2);
        b.resize(128, '\0');
        b[65] = 1;                           // planes
        testing::PutLe(b, 66, bytesPerLine, 2);
        return b + Bytes(400, 'A') + "\x0C" + Bytes(768, '\0');
    };
    host.pictureTooLarge = [](base::ByteView bytes, std::uint64_t size, Format f) {
        return f == Format::PCX && bytes.size() == size && pictures::PcxHeaderLooksWritten(bytes) &&
               pictures::RefusedForSizeAlone(pictures::CheckPictureBudget(bytes, pictures::PictureFormat::Pcx));
    };
    const struct {
        std::uint16_t side;
        std::uint16_t bytesPerLine;
        bool behind;
        const char* told;
        bool noRoomOnce = false;  // written behind, the disk full once: written again by the scan
    } cases[] = {
        {64, 64, false, ""},
        {60000, 60000, false, "Files saved but not checked: 1\rPCX: a picture too large to be checked"},
        {60000, 60000, true, "Files saved but not checked: 1\rPCX: a picture too large to be checked"},
        {60000, 60000, true, "Files saved but not checked: 1\rPCX: a picture too large to be checked", true},
        {60000, 7, false, ""},  // lines too short for their pixels: no header a writer makes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.side) + (c.behind ? ", written behind" : "") + (c.noRoomOnce ? ", again" : ""));
        int writes = 0;
        if (c.noRoomOnce) {
            state.findWriter.SetWrite([&writes](const std::string& path, std::span<const std::uint8_t> bytes, int& error) {
                if (writes++ > 0) return FindWriter::WriteNew(path, bytes, error);
                error = ENOSPC;
                return FindWriter::Outcome::Failed;
            });
        }
        const Bytes find = pcx(c.side, c.bytesPerLine);
        ASSERT_EQ(find.size(), 1297u);
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::PCX, true);
        Scan(Input("p.dat", testing::Padding(9) + find + testing::Padding(c.behind ? kScanBlockSize : 9)));
        FinishFindWrites(state);
        EXPECT_EQ(OnlyFind(Format::PCX), find);
        EXPECT_EQ(host.rows.size(), 1u);
        ReportScanLosses(state);
        EXPECT_EQ(host.messages.empty() ? "" : host.messages[0], c.told);
        EXPECT_EQ(writes, c.noRoomOnce ? 2 : 0);
        state.findWriter.SetWrite(FindWriter::WriteNew);
        host.messages.clear();
        TearDownStore();
    }
}

// A picture check that runs out of memory is tried again alone, once the checks made ahead are let
// go; when it fails again the find is kept and told as not checked. A refusal is no such failure.
TEST_F(WriterTest, APictureCheckThatRunsOutOfMemoryKeepsTheFind) {
    const struct {
        const char* what;
        bool inMemory;   // checked in memory, else as a stored file
        int failures;    // checks that throw for want of memory before one answers
        bool answer;
        bool kept;
        const char* told;
    } cases[] = {
        {"in memory, no memory once", true, 1, true, true, ""},
        {"in memory, no memory twice", true, 2, true, true,
         "Files saved but not checked: 1\rJPG: no memory to check the picture"},
        {"stored, no memory once", false, 1, true, true, ""},
        {"stored, no memory twice", false, 2, true, true,
         "Files saved but not checked: 1\rJPG: no memory to check the picture"},
        {"in memory, no picture", true, 0, false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int checks = 0;
        int drops = 0;
        const auto check = [&]() {
            if (++checks <= c.failures) throw std::bad_alloc();
            return c.answer;
        };
        host.isPictureBytes = nullptr;
        if (c.inMemory) host.isPictureBytes = [&](base::ByteView, Format) { return check(); };
        host.isPicture = [&](const std::string&) { return check(); };
        host.dropOfferedPictures = [&] { ++drops; };
        OpenAsScanned("a.bin", Bytes(300, 'x'));
        EXPECT_EQ(ExtractMultimediaFile_NOW(state, 1, "JPG", 200), c.kept);
        EXPECT_EQ(Finds(Format::JPG).size(), c.kept ? 1u : 0u);
        EXPECT_EQ(host.rows.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(drops, c.failures > 0 ? 1 : 0);
        EXPECT_EQ(checks, std::min(c.failures, 2) + (c.failures < 2 ? 1 : 0));
        ReportScanLosses(state);
        EXPECT_EQ(host.messages.empty() ? "" : host.messages[0], c.told);
        host.messages.clear();
        TearDownStore();
    }
}

// A picture longer than the detector takes is told as too large to be checked when its header is
// one a writer of its format makes and the file holds it whole; program bytes that start like one
// are not told.
TEST_F(WriterTest, PicturesLongerThanTheDetectorTakesAreTold) {
    const auto bitmap = [](int side) {
        return testing_support::BitmapFile24(side, side, [](int x, int y) {
            return testing_support::Bgr{static_cast<std::uint8_t>(0x80 | (x & 0x7F)),
                                        static_cast<std::uint8_t>(0x80 | (y & 0x7F)), 9};
        });
    };
    const auto chunk = [](const char* type, const Bytes& data) {
        Bytes b;
        for (int i = 3; i >= 0; --i) b += static_cast<char>(data.size() >> (8 * i));
        return b + type + data + testing_support::hostile::Be(testing_support::hostile::Crc32(type + data), 4);
    };
    // A 16-bit RGB picture of noise, 3,300 x 3,300: within the pixel budget, its end chunk just
    // past the limit. `header` is its header chunk.
    const auto png = [&](const char* header) {
        Bytes ihdr(13, '\0');
        for (const int at : {2, 6}) ihdr.replace(static_cast<std::size_t>(at), 2, "\x0C\xE4");  // 3,300
        ihdr[8] = 16;
        ihdr[9] = 2;
        std::mt19937 noise(51);
        Bytes out = Bytes("\x89PNG\r\n\x1A\n", 8) + chunk(header, ihdr);
        for (int i = 0; i < 15; ++i) {
            Bytes data(1048576, '\0');
            for (char& b : data) b = static_cast<char>(noise());
            out += chunk("IDAT", data);
        }
        return out + chunk("IEND", "");
    };
    Bytes noHeader = png("IHDR");
    noHeader.replace(8 + 8 + 13 + 4 + 4, 4, "\x01\x02\x03\x04");  // the first data chunk's type
    Bytes program = "BM" + Bytes(4, '\0') + Bytes(8, 'z') + Bytes("\x28\x00\x00", 3) + Bytes(40, 'z');
    testing::PutLe(program, 2, 20000000, 4);
    const Bytes large = bitmap(2300);
    ASSERT_GT(large.size(), static_cast<std::size_t>(kMaxFindSize));
    ASSERT_GT(png("IHDR").size() - 12, static_cast<std::size_t>(kMaxFindSize));
    // Two more pictures in front whose chunks run into the large one's: each walk joins its chain.
    const Bytes big = png("IHDR");
    Bytes joined;
    for (const char length : {'\x46', '\x1D'}) joined += big.substr(0, 33) + Bytes("\0\0\0", 3) + length + "abcd";
    joined += big;
    // An end chunk of another checksum, which no search for the end finds, ends the chunks.
    Bytes endedEarly = big;
    endedEarly.insert(8 + 25 + 14 * (12 + 1048576), Bytes("\0\0\0\0IENDCRC!", 12));
    // A GIF of one image whose sub-blocks of noise run past the limit; two more in front whose
    // first sub-blocks run into its.
    const auto gifHead = [](char firstSubBlock) {
        return Bytes("GIF89a\x64\x00\x64\x00\x00\x00\x00", 13) + Bytes("\x2C\0\0\0\0\x64\x00\x64\x00\x00\x08", 11) +
               firstSubBlock;
    };
    const Bytes gif = gifHead('\xFF') + testing::Padding(255) + [] {
        Bytes blocks;
        for (int i = 0; i < 61700; ++i) blocks += '\xFF' + testing::Padding(255);
        return blocks;
    }() + Bytes("\x00\x3B", 2);
    const Bytes gifs = gifHead('\x31') + gifHead('\x18') + gif;
    Bytes gifBroken = gif;
    gifBroken[24 + 256 * 1000] = '\0';  // an empty sub-block, then a byte that starts no block
    const struct {
        const char* what;
        Bytes file;
        const char* told;
        int count = 1;
        std::size_t kept = 0;
    } cases[] = {
        {"GIF whose blocks run past the limit", gif, "GIF"},
        {"GIFs whose blocks join one chain", gifs, "GIF", 3},
        // Its blocks end whole at the empty sub-block: a GIF without its trailer up to there.
        {"GIF whose blocks break off", gifBroken, "", 1, 1},
        {"bitmap", large, "BMP"},
        {"PNGs whose chunks join one chain", joined, "PNG", 3},
        {"bitmap cut short", large.substr(0, 15800000), ""},
        {"program bytes after BM", program + Bytes(21000000, 'z'), ""},
        {"PNG of noise", png("IHDR"), "PNG"},
        {"PNG whose chunks break off", noHeader, ""},
        {"PNG whose chunks end before the limit", endedEarly, ""},
        {"PNG without its header chunk", png("IHDX"), ""},
    };
    host.pictureHeaderLooksWritten = [](const FindRead& read, std::uint64_t size, Format f) {
        return pictures::TellAsTooLarge(pictures::FindReader(read, size),
                                        f == Format::BMP   ? pictures::PictureFormat::Bmp
                                        : f == Format::GIF ? pictures::PictureFormat::Gif
                                                           : pictures::PictureFormat::Png,
                                        pictures::SizeLoss::Cut);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        state.options.ScanFormatFlags =
            FormatFlags::None().Set(Format::BMP, true).Set(Format::PNG, true).Set(Format::GIF, true);
        Scan(Input("big.dat", testing::Padding(100) + c.file + testing::Padding(100)));
        FinishFindWrites(state);
        EXPECT_EQ(host.rows.size(), c.kept);
        ReportScanLosses(state);
        const std::string told = *c.told ? "Files found but not saved: " + std::to_string(c.count) + "\r" +
                                                std::string(c.told) +
                                                ": a picture too large to be checked"
                                          : "";
        EXPECT_EQ(host.messages.empty() ? "" : host.messages[0], told);
        host.messages.clear();
        TearDownStore();
    }
}

TEST_F(WriterTest, TotalsAndSideBarCaptions) {
    OpenAsScanned("a.bin", Bytes(1000000, 'x'));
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

// The totals label's megabytes are worked out on whole numbers: the same text as the pattern
// gives, halves to even, for bytes of every size, at and beside the halves.
TEST(WriterMegabytesText, TheSameTextAsThePattern) {
    const struct { double bytes; const char* text; } cases[] = {
        {0, "0.00"}, {131072, "0.12"}, {393216, "0.38"}, {1048576, "1.00"}, {1000000, "0.95"},
        {1048575, "1.00"}, {5368709120.0, "5,120.00"}, {8589934591.0, "8,192.00"}, {1e15, "953,674,316.41"},
    };
    for (const auto& c : cases) EXPECT_EQ(MegabytesText(c.bytes), c.text) << c.bytes;
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t half = (random() % (std::uint64_t{1} << 16)) * 2 + 1;  // an odd number of 2^17
        const double bytes = i % 3 == 0   ? static_cast<double>(half << 17) + static_cast<double>(i % 9) - 4
                             : i % 3 == 1 ? static_cast<double>(random() % (std::uint64_t{1} << 34))
                                          : static_cast<double>(random() % (std::uint64_t{1} << (random() % 52)));
        if (bytes < 0) continue;
        ASSERT_EQ(MegabytesText(bytes), base::FormatNumber(bytes / 1048576.0, "#,##0.00")) << bytes;
    }
}

// The counts of the labels and the side bar: the same text as the patterns give, for counts of
// every size.
TEST(WriterCountText, TheSameTextAsThePatterns) {
    const struct { std::int64_t count; const char* shown; const char* hidden; } cases[] = {
        {0, "0", ""}, {7, "7", "7"}, {999, "999", "999"}, {1000, "1,000", "1,000"}, {123456, "123,456", "123,456"},
        {1234567, "1,234,567", "1,234,567"}, {-1234, "-1,234", "-1,234"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountText(c.count, true), c.shown) << c.count;
        EXPECT_EQ(CountText(c.count, false), c.hidden) << c.count;
    }
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 100000; ++i) {
        const std::int64_t count = static_cast<std::int64_t>(random() % (std::uint64_t{1} << (random() % 56)));
        ASSERT_EQ(CountText(count, true), base::FormatNumber(static_cast<double>(count), "##,##0")) << count;
        ASSERT_EQ(CountText(count, false), base::FormatNumber(static_cast<double>(count), "#,##")) << count;
    }
}

// Each row names its own scanned file and find in lower case, file after file (other bytes kept).
TEST_F(WriterTest, EachRowNamesItsOwnFileInLowerCase) {
    const char* const names[] = {"Setup.EXE", "Other.DLL", "Setup.EXE", "\xC3\x84rger_Z.@[`{.bin", "other.dll"};
    for (const char* name : names) {
        OpenAsScanned(name, "head" + Bytes(20, 'p') + "tail");
        ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 5, "PNG", 20));
        state.source.Close();
    }
    ASSERT_EQ(host.rows.size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(host.rows[i].file, base::LowerCase(names[i])) << i;
        EXPECT_EQ(host.rows[i].findName, base::LowerCase(std::to_string(i + 1) + "_" + names[i] + ".PNG")) << i;
        EXPECT_EQ(host.rows[i].containsFile, dir.File(std::string("in/") + names[i])) << i;
    }
    EXPECT_EQ(host.rows[3].file, "\xC3\x84rger_z.@[`{.bin");
}

TEST_F(WriterTest, NegativeLengthOrUnknownFormatWritesNothing) {
    OpenAsScanned("a.bin", "abc");
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "PNG", -1));
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "XYZ", 2));
    EXPECT_TRUE(Finds(Format::PNG).empty());
}

// Finds that cannot be written are counted, and the user is told once, at the end of the scan,
// how many and why the first failed.
TEST_F(WriterTest, UnwrittenFindsAreToldOnceWithTheirCountAndReason) {
    OpenAsScanned("a.bin", Bytes(100, 'x'));
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "ICO", 10));
    const std::string sub = store.FormatFolder(Format::ICO) + "1_200";
    {
        UnwritableFolder readOnly(sub);
        if (!readOnly.Holds()) GTEST_SKIP() << "a read-only folder takes new files here";
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "ICO", 10));
        // Other folders still take finds.
        ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "WAV", 10));
    }
    EXPECT_TRUE(host.messages.empty());  // nothing while the scan runs
    EXPECT_EQ(Finds(Format::ICO).size(), 1u);
    EXPECT_EQ(store.Counter(Format::ICO), 1);
    ReportScanLosses(state);
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string& text = host.messages[0];
    EXPECT_EQ(text.substr(0, text.find('\r')), "Files found but not saved: 6");
    EXPECT_NE(text.find(sub + fs::kSeparator + "2_a.bin.ICO: "), std::string::npos) << text;
    ReportScanLosses(state);  // told once: the next scan starts afresh
    EXPECT_EQ(host.messages.size(), 1u);
}

// A store whose subfolders cannot be made: the first find says so and stops the scan; the finds
// still handed over before it ends say nothing more, and all are counted as not saved.
TEST_F(WriterTest, ASubfolderThatCannotBeMadeIsToldOnceAScanAndItsFindsCounted) {
    OpenAsScanned("a.bin", Bytes(100, 'x'));
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    for (const Format f : {Format::ICO, Format::WAV}) {
        testing_support::WriteFile(store.FormatFolder(f) + "1_200", "blocks the folder");
    }
    const std::string icoFolder = store.FormatFolder(Format::ICO) + "1_200";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        host.messages.clear();
        state.ScanIdle = false;
        EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "ICO", 10));
        EXPECT_TRUE(state.ScanIdle);
        EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "ICO", 20));
        EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "WAV", 10));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "Can't create directory '" + icoFolder + "'");
        ReportScanLosses(state);
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[1], "Scan stopped. The store of finds could not take more.\rNot scanned: the rest of " +
                                        state.SourceFilePath + "\rFiles found but not saved: 3\r" + icoFolder +
                                        ": Can't create directory");
        ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));  // the next scan is told again
    }
    EXPECT_TRUE(host.rows.empty());
}

// A store folder that takes no files: each bitmap is one find not saved, not one per reading
// the detectors would try next (the bitmap file, then its header as a raw bitmap, twice).
TEST_F(WriterTest, AReadOnlyStoreFolderCountsEachFindOnce) {
    const Bytes bitmap = testing_support::BitmapFile24(8, 8, [](int x, int y) {
        return testing_support::Bgr{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30), 7};
    });
    Bytes container;
    for (int i = 0; i < 5; ++i) container += testing::Padding(100) + bitmap;
    state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    const std::string sub = store.FormatFolder(Format::BMP) + "1_200";
    std::filesystem::create_directories(sub);
    {
        UnwritableFolder readOnly(sub);
        if (!readOnly.Holds()) GTEST_SKIP() << "a read-only folder takes new files here";
        Scan(Input("bitmaps.bin", container));
    }
    EXPECT_TRUE(host.rows.empty());
    EXPECT_TRUE(Finds(Format::BMP).empty());
    ReportScanLosses(state);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].substr(0, host.messages[0].find('\r')), "Files found but not saved: 5");
}

// With the highest number taken, new finds of the format are told as not saved and the scan
// goes on; a picture that would not have loaded is not among them.
TEST_F(WriterTest, FindsWithNoNumberLeftAreToldAsNotSaved) {
    OpenAsScanned("a.bin", Bytes(100, 'x'));
    store.SetCounter(Format::ICO, 2147483647);
    store.SetCounter(Format::PNG, 2147483647);
    host.isPictureBytes = [](base::ByteView, Format f) { return f != Format::PNG; };
    state.ScanIdle = false;
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "ICO", 10));
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "ICO", 20));
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "PNG", 10));  // does not load
    EXPECT_TRUE(ExtractMultimediaFile_NOW(state, 1, "WAV", 10));
    EXPECT_FALSE(state.ScanIdle);
    EXPECT_TRUE(Finds(Format::ICO).empty());
    EXPECT_EQ(store.Counter(Format::ICO), 2147483647);
    EXPECT_EQ(host.rows.size(), 1u);
    ReportScanLosses(state);
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string& text = host.messages[0];
    EXPECT_EQ(text.substr(0, text.find('\r')), "Files found but not saved: 2");
    EXPECT_NE(text.find("ICO: no number is left for a new find"), std::string::npos) << text;
}

TEST_F(WriterTest, AFindGoesPastAFolderOfItsNameAndALongSourceName) {
    OpenAsScanned("a.bin", Bytes(100, 'x'));
    std::filesystem::create_directories(store.FormatFolder(Format::PNG) + "1_200/1_a.bin.PNG");
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "PNG", 10));
    state.SourceFileName = std::string(250, 'n') + ".exe";
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "PNG", 10));
    const auto finds = Finds(Format::PNG);
    ASSERT_EQ(finds.size(), 2u);
    EXPECT_EQ(finds.begin()->first, "1_200/2_a.bin.PNG");
    EXPECT_EQ(std::next(finds.begin())->first.substr(0, 10), "1_200/3_nn");
    EXPECT_EQ(host.rows.size(), 2u);
    ReportScanLosses(state);
    EXPECT_TRUE(host.messages.empty());
}

// Finds written behind the scan of a file of more than one block, with one too large for that
// among them, then a find of a small file written at once: numbered, listed and stored as if
// each had been written at once, in the same order.
TEST_F(WriterTest, FindsWrittenBehindTheScanKeepTheOrderOfTheirNumbersAndRows) {
    const auto bitmap = [](int w, int h, int seed) {
        return testing_support::BitmapFile24(w, h, [seed](int x, int y) {
            return testing_support::Bgr{static_cast<std::uint8_t>(x * seed), static_cast<std::uint8_t>(y + seed), 3};
        });
    };
    const Bytes big = bitmap(1024, 700, 5);  // more than the writing thread takes
    ASSERT_GT(big.size(), FindWriter::kMostBytesOfAFind);
    const std::vector<Bytes> smalls = {bitmap(8, 8, 1), bitmap(9, 7, 2), bitmap(6, 5, 3)};
    const std::string first = Input("First.bin", testing::Padding(100) + smalls[0] + testing::Padding(100) + big +
                                                     testing::Padding(100) + smalls[1] +
                                                     testing::Padding(kScanBlockSize));
    const std::string second = Input("second.bin", testing::Padding(100) + smalls[2]);
    state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    BuildSignatureTable(state);
    state.ScanIdle = false;
    ScanFileWritingBehind(state, first);
    ScanFileWritingBehind(state, second);
    FinishFindWrites(state);
    state.ScanIdle = true;

    const struct {
        const std::string* source;
        const Bytes* bytes;
    } expected[] = {{&first, &smalls[0]}, {&first, &big}, {&first, &smalls[1]}, {&second, &smalls[2]}};
    ASSERT_EQ(host.rows.size(), std::size(expected));
    const auto finds = Finds(Format::BMP);
    ASSERT_EQ(finds.size(), std::size(expected));
    double bytes = 0;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const ResultRow& row = host.rows[i];
        const std::string name = std::to_string(i + 1) + "_" + base::FileNameOfPath(*expected[i].source) + ".BMP";
        EXPECT_EQ(row.findName, base::LowerCase(name));
        EXPECT_EQ(row.file, base::LowerCase(base::FileNameOfPath(*expected[i].source)));
        EXPECT_EQ(row.containsFile, *expected[i].source);
        EXPECT_EQ(row.size, SizeText(static_cast<std::int64_t>(expected[i].bytes->size())));
        ASSERT_TRUE(finds.contains("1_200/" + name));
        EXPECT_TRUE(testing::SameBytes(finds.at("1_200/" + name), *expected[i].bytes + kCrLf));
        bytes += static_cast<double>(expected[i].bytes->size());
    }
    EXPECT_EQ(store.Counter(Format::BMP), 4);
    EXPECT_EQ(state.ExtractedBytes, bytes);
    EXPECT_FALSE(state.findWriter.Busy());
}

// A name taken from outside after its find was handed over to be written: the find goes under
// the next free number, and nothing is overwritten or told as lost.
TEST_F(WriterTest, ANameTakenWhileItsFindIsWrittenBehindGoesUnderTheNextNumber) {
    const Bytes bitmap = testing_support::BitmapFile24(8, 8, [](int x, int y) {
        return testing_support::Bgr{static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 30), 7};
    });
    state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
    const std::string sub = store.FormatFolder(Format::BMP) + "1_200" + fs::kSeparator;
    int checks = 0;
    // The second find's number is chosen before its check: its name is taken meanwhile.
    host.isPictureBytes = [&](base::ByteView, Format) {
        if (++checks == 2) testing_support::WriteFile(sub + "2_b.bin.BMP", "taken");
        return true;
    };
    Bytes container;
    for (int i = 0; i < 3; ++i) container += testing::Padding(100) + bitmap;
    Scan(Input("b.bin", container + testing::Padding(kScanBlockSize)));  // written behind the scan
    const auto finds = Finds(Format::BMP);
    ASSERT_EQ(finds.size(), 4u);
    EXPECT_EQ(finds.at("1_200/2_b.bin.BMP"), "taken");
    for (const char* name : {"1_200/1_b.bin.BMP", "1_200/3_b.bin.BMP", "1_200/4_b.bin.BMP"}) {
        ASSERT_TRUE(finds.contains(name)) << name;
        EXPECT_EQ(finds.at(name), bitmap + kCrLf) << name;
    }
    EXPECT_EQ(host.rows.size(), 3u);
    EXPECT_EQ(store.Counter(Format::BMP), 4);
    ReportScanLosses(state);
    EXPECT_TRUE(host.messages.empty());
}

}  // namespace
}  // namespace scan
