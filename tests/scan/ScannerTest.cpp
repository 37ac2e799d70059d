#include "scan/Scanner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "EngineFixture.h"
#include "scan/SignatureTable.h"
#include "scan/ScanLosses.h"

namespace scan {
namespace {

using testing::Bytes;
using testing::EngineFixture;

// What a recording detector saw at each call.
struct Seen {
    std::string row;
    std::int64_t P = 0;
    std::int64_t cursor = 0;
    bool wholeFile = false;
    std::size_t windowSize = 0;
    int windowFirst = -1;
};
std::vector<Seen> gSeen;
std::int64_t gSkip = 0;
bool gStopAtFirst = false;

bool Record(ScanState& s) noexcept {
    const base::ByteView w = s.LookAheadWindow();
    gSeen.push_back({s.CurrentFormatName, s.MatchPosition, s.SearchCursor, s.WholeFileMode, w.size(),
                     w.empty() ? -1 : w[0]});
    s.SearchCursor += gSkip;
    if (gStopAtFirst) s.ScanIdle = true;
    return false;
}

constexpr SignatureRow kRowA{"AAA", "QZ", 1, &Record, 0};
constexpr SignatureRow kRowB{"BBB", "QY", 2, &Record, 0};

class ScannerTest : public EngineFixture {
protected:
    ScannerTest() {
        gSeen.clear();
        gSkip = 0;
        gStopAtFirst = false;
        state.SignatureTable = {&kRowA, &kRowB};
    }
    void ScanWithTestRows(const std::string& path) {
        state.ScanIdle = false;
        ScanFile(state, path);
    }
    // A file of `size` filler bytes with `text` written at 1-based positions.
    std::string MakeFile(const std::string& name, std::size_t size,
                         const std::vector<std::pair<std::size_t, Bytes>>& marks) {
        Bytes bytes = testing::Padding(size);
        for (const auto& [at, text] : marks) bytes.replace(at - 1, text.size(), text);
        return Input(name, bytes);
    }
};

TEST(ScannerBlocks, SizeLimitInWholeBlocks) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{100, 20}, {13, 3}, {5, 1}, {2, 1}, {1, 1}, {20000, 410}};
    for (const auto& [megabytes, blocks] : cases) {
        ScanOptions options;
        options.LimitSearch = true;
        options.LimitSearchValue = megabytes;
        EXPECT_EQ(BlockCount(options), blocks) << megabytes;
    }
    EXPECT_EQ(BlockCount({}), 410);
    EXPECT_EQ(MatchPositionOf(2, 10), 5242890);
}

// Names of every length up to past a word, the same or differing in one byte anywhere or in
// length: the answer of a plain comparison.
TEST(ScannerBlocks, SameNameIsAPlainComparison) {
    for (std::size_t n = 0; n <= 12; ++n) {
        const std::string name = std::string("PNGJPGGIFWAVMP3").substr(0, n);
        EXPECT_TRUE(SameName(name, name)) << n;
        EXPECT_FALSE(SameName(name + "x", name)) << n;
        EXPECT_FALSE(SameName(name, name + "x")) << n;
        for (std::size_t at = 0; at < n; ++at) {
            std::string other = name;
            other[at] = static_cast<char>(other[at] ^ 0x20);
            EXPECT_FALSE(SameName(other, name)) << n << " " << at;
        }
    }
}

TEST_F(ScannerTest, WholeFileModeBelowOneBlockOnly) {
    const struct {
        std::size_t size;
        bool whole;
        std::size_t window;  // window length for a match at 100
        int first;           // its first byte: the one after the match in memory, the match on disk
    } cases[] = {{5242879, true, 5242879 - 100, 'Z'}, {5242880, false, 5242880 - 100, 'Q'}};
    for (const auto& c : cases) {
        gSeen.clear();
        ScanWithTestRows(MakeFile("f.bin", c.size, {{100, "QZ"}}));
        ASSERT_EQ(gSeen.size(), 1u) << c.size;
        EXPECT_EQ(gSeen[0].wholeFile, c.whole) << c.size;
        EXPECT_EQ(gSeen[0].windowSize, c.window) << c.size;
        EXPECT_EQ(gSeen[0].windowFirst, c.first) << c.size;
    }
}

TEST_F(ScannerTest, PositionsCountAcrossBlocksAndBoundariesHideSignatures) {
    const std::size_t block = kScanBlockSize;
    ScanWithTestRows(MakeFile("two.bin", block + 40000,
                              {{block - 10, "QZ"}, {block, "QZ"}, {block + 10, "QZ"}}));
    ASSERT_EQ(gSeen.size(), 2u);  // the one across the boundary is not found
    EXPECT_EQ(gSeen[0].P, static_cast<std::int64_t>(block - 10));
    EXPECT_EQ(gSeen[1].P, 5242890);  // block 2, position 10
    EXPECT_EQ(gSeen[1].cursor, 10);
    EXPECT_EQ(gSeen[1].windowSize, 40000u - 10);
    EXPECT_EQ(host.progressValue[1], 100);
}

TEST_F(ScannerTest, SignaturesGoInTableOrderAndANegativeSkipNeverRepeatsAMatch) {
    gSkip = -1000;
    ScanWithTestRows(MakeFile("f.bin", 500, {{10, "QY"}, {20, "QZ"}, {30, "QZ"}, {40, "QY"}}));
    std::vector<std::pair<std::string, std::int64_t>> order;
    for (const Seen& s : gSeen) order.emplace_back(s.row, s.P);
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"AAA", 20}, {"AAA", 30}, {"BBB", 10}, {"BBB", 40}};
    EXPECT_EQ(order, expected);
}

TEST_F(ScannerTest, ASkipPassesOverLaterMatchesOfTheSameSignatureOnly) {
    gSkip = 15;
    ScanWithTestRows(MakeFile("f.bin", 500, {{10, "QZ"}, {20, "QZ"}, {26, "QZ"}, {22, "QY"}}));
    std::vector<std::int64_t> positions;
    for (const Seen& s : gSeen) positions.push_back(s.P);
    EXPECT_EQ(positions, (std::vector<std::int64_t>{10, 26, 22}));
}

TEST_F(ScannerTest, AStopEndsThePassButEveryOtherSignatureIsStillSearchedOnce) {
    gStopAtFirst = true;
    const std::size_t block = kScanBlockSize;
    ScanWithTestRows(MakeFile("f.bin", block + 100, {{10, "QZ"}, {20, "QZ"}, {30, "QY"}, {40, "QY"}, {block + 5, "QZ"}}));
    std::vector<std::int64_t> positions;
    for (const Seen& s : gSeen) positions.push_back(s.P);
    EXPECT_EQ(positions, (std::vector<std::int64_t>{10, 30}));
    EXPECT_EQ(state.SourceFileLength, 0u);
}

TEST_F(ScannerTest, ExclusionsGoByTheLastThreeLettersOfTheNameScanned) {
    testing_support::WriteFile(dir.File("app/excludes.dat"), "ico\r\n  \r\nXM\r\nlnk");
    LoadExcludeList(state);
    EXPECT_EQ(state.exclusionList, "#ico#xm#lnk#");
    const std::string target = MakeFile("target.bin", 100, {{5, "QZ"}});
    host.shortcuts[dir.File("in/a.lnk")] = target;
    Input("a.lnk", "QZ");
    for (const char* name : {"photo.xm", "b.ICO", "a.lnk"}) {
        gSeen.clear();
        ScanWithTestRows(MakeFile(name, 100, {{5, "QZ"}}));
        EXPECT_TRUE(gSeen.empty()) << name;
    }
    state.exclusionList = "#ico#";
    ScanWithTestRows(dir.File("in/a.lnk"));
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(state.SourceFilePath, target);
    EXPECT_EQ(host.labels[PanelLabel::CurrentFile], "( 0 KB )   -  target.bin");
}

// A path of 128 characters or more is scanned like any other.
TEST_F(ScannerTest, LongPathsAreScanned) {
    std::string folder = dir.File("in");
    while (folder.size() < 170) folder = fs::Join(folder, "a-rather-long-folder-name");
    ASSERT_TRUE(fs::CreateFolders(folder));
    const std::string path = fs::Join(folder, "file-with-a-long-name.bin");
    testing_support::WriteFile(path, testing::Padding(50) + "QZ");
    ScanWithTestRows(path);
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].P, 51);
    EXPECT_EQ(GetFileSize64(path), 52u);
}

// A path that is no file to read (gone since it was listed, or a folder) is passed over without
// a word; the file scanned before it is still the one shown.
TEST_F(ScannerTest, AMissingFileOrAFolderIsPassedOverSilently) {
    const std::string file = MakeFile("f.bin", 100, {{5, "QZ"}});
    ScanWithTestRows(file);
    ASSERT_EQ(gSeen.size(), 1u);
    const std::string shown = host.labels[PanelLabel::CurrentFile];
    for (const std::string& path : {dir.File("missing.bin"), dir.File("in")}) {
        fs::CreateFolders(dir.File("in"));
        ScanWithTestRows(path);
        EXPECT_EQ(gSeen.size(), 1u);
        EXPECT_EQ(state.UnopenedFiles, 0);
        EXPECT_EQ(state.SourceFilePath, file);
        EXPECT_EQ(host.labels[PanelLabel::CurrentFile], shown);
        EXPECT_FALSE(state.source.IsOpen());
    }
}

TEST_F(ScannerTest, AMissingExcludeFileExcludesNothing) {
    state.exclusionList = "#x#";
    LoadExcludeList(state);
    EXPECT_EQ(state.exclusionList, "#");
}

// An empty file cannot be read: the failure path checks the program drive's free space.
TEST_F(ScannerTest, AFailureWithLessThan20MbFreeStopsTheScan) {
    const std::string empty = Input("empty.bin", "");
    const struct {
        std::optional<std::uint64_t> freeBytes;
        bool stops;
    } cases[] = {{20 * 1048576 - 1024, true}, {20 * 1048576, false}, {std::nullopt, false}};
    for (const auto& c : cases) {
        host.messages.clear();
        host.freeBytes = c.freeBytes;
        ScanWithTestRows(empty);
        EXPECT_EQ(state.ScanIdle, c.stops);
        if (!c.stops) {
            EXPECT_TRUE(host.messages.empty());
            continue;
        }
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "The Free Space on Drive '" + store.AppFolder().substr(0, 1) +
                                        "' is less than 20MB.\rScan Progress will be stopped now.");
    }
}

// A file that another program cuts or lengthens while it is scanned (the reader's seam changes it
// before a read). Cut: every match in the bytes left is handed over, the block read in part too.
// Lengthened: it is scanned to the size it had when opened. Either is told as a file that changed
// while it was scanned, not as one that could not be opened.
TEST_F(ScannerTest, AFileChangedWhileScannedIsScannedAsFarAsItStoodAndTold) {
    constexpr std::size_t B = kScanBlockSize;
    const struct {
        const char* what;
        std::size_t size;
        std::vector<std::size_t> marks;
        std::uint64_t changeAtRead;  // changed before the first read from beyond this position
        std::size_t cutTo;           // 0: lengthened instead, by a block holding marks
        std::vector<std::int64_t> seen;
    } cases[] = {
        {"cut below one block, before its first read", 100000, {10, 50000, 90000}, 0, 60000, {10, 50000}},
        {"cut in the second block", 2 * B + 1000, {10, B + 100, B + 3000, 2 * B + 500}, B / 2, B + 4000,
         {10, static_cast<std::int64_t>(B) + 100, static_cast<std::int64_t>(B) + 3000}},
        {"lengthened below one block", 100000, {10, 90000}, 0, 0, {10, 90000}},
        {"lengthened in the second block", B + 1000, {10, B + 500}, B / 2, 0,
         {10, static_cast<std::int64_t>(B) + 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gSeen.clear();
        std::vector<std::pair<std::size_t, Bytes>> marks;
        for (const std::size_t at : c.marks) marks.push_back({at, "QZ"});
        const std::string path = MakeFile("changed.bin", c.size, marks);
        bool changed = false;
        state.source.beforeRead = [&](std::uint64_t position) {
            if (changed || position <= c.changeAtRead) return;
            if (c.cutTo > 0) {
                std::filesystem::resize_file(path, c.cutTo);
            } else {
                std::ofstream(path, std::ios::binary | std::ios::app) << "QZ" + testing::Padding(B) + "QZ";
            }
            changed = true;
        };
        ScanWithTestRows(path);
        state.source.beforeRead = nullptr;
        EXPECT_TRUE(changed);
        std::vector<std::int64_t> seen;
        for (const Seen& s : gSeen) seen.push_back(s.P);
        EXPECT_EQ(seen, c.seen);
        host.messages.clear();
        ReportScanLosses(state);
        ASSERT_EQ(host.messages.size(), 1u);
        const std::string& how = c.cutTo > 0 ? state.texts.fileChanged : state.texts.fileGrew;
        EXPECT_EQ(host.messages[0], state.texts.filesChanged + " 1\r" + path + ": " + how);
    }
}

// A file read only in part, under the size limit, is not told as changed when it is longer now.
// Every file that could not be opened is named with its reason, whatever its name holds, up to
// twenty; the rest are counted.
TEST_F(ScannerTest, EachFileThatCouldNotBeOpenedIsNamed) {
    for (const int count : {2, 20, 21, 25}) {
        SCOPED_TRACE(count);
        std::string expected = state.texts.filesNotOpened + " " + std::to_string(count);
        for (int k = 1; k <= count; ++k) {
            const std::string reason = "C:\\in\\file\t" + std::to_string(k) + ": " + state.texts.nameNotAllowed;
            NoteUnopenedFile(state, reason);
            if (k <= 20) expected += "\r" + reason;
        }
        if (count == 21) expected += "\rand 1 more file";
        if (count == 25) expected += "\rand 5 more files";
        host.messages.clear();
        ReportScanLosses(state);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], expected);
    }
}

TEST_F(ScannerTest, AFileReadInPartUnderTheLimitIsNotToldAsLengthened) {
    state.options.LimitSearch = true;
    state.options.LimitSearchValue = 5;
    const std::string path = MakeFile("long.bin", kScanBlockSize + 1000, {{10, "QZ"}});
    state.source.beforeRead = [&](std::uint64_t) { std::ofstream(path, std::ios::binary | std::ios::app) << "m"; };
    ScanWithTestRows(path);
    state.source.beforeRead = nullptr;
    ASSERT_EQ(gSeen.size(), 1u);
    ReportScanLosses(state);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(ScannerTest, NoFormatChosenReadsTheFileWithoutSearching) {
    state.SignatureTable.clear();
    ScanWithTestRows(MakeFile("f.bin", 100, {{5, "QZ"}}));
    EXPECT_TRUE(gSeen.empty());
    EXPECT_EQ(host.progressValue[1], 100);
}

}  // namespace
}  // namespace scan
