#include "scan/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <filesystem>
#include <stdexcept>

#include "EngineFixture.h"
#include "scan/FindNumbers.h"
#include "scan/Writer.h"

namespace scan {
namespace {

using testing::Bytes;
using testing::EngineFixture;
namespace stdfs = std::filesystem;

TEST(StoreSubfolder, NamesRangesOf200) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {-5, "1_200"}, {0, "1_200"}, {1, "1_200"}, {200, "1_200"}, {201, "201_400"}, {400, "201_400"}, {401, "401_600"}};
    for (const auto& [n, name] : cases) EXPECT_EQ(Store::FindSubfolderFromCounter(n), name) << n;
}

class StoreTest : public EngineFixture {};

TEST_F(StoreTest, CreatesTheFormatFoldersAndStopsAtTheFirstFailureWithItsMessage) {
    EXPECT_TRUE(store.EnsureFormatFolders(host, state.texts));
    for (const FormatInfo& info : kFormats) EXPECT_TRUE(stdfs::is_directory(store.FormatFolder(info.format)));

    // A file named like the third folder of the creation order blocks it; the later ones are not tried.
    testing_support::TempDir other;
    Store fresh(other.File("app"));
    stdfs::create_directories(other.File("app"));
    testing_support::WriteFile(other.File("app/ASF"), "x");
    EXPECT_FALSE(fresh.EnsureFormatFolders(host, state.texts));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Can't create directory '" + fresh.AppFolder() + "ASF");
    EXPECT_TRUE(stdfs::is_directory(other.File("app/XM")));
    EXPECT_FALSE(stdfs::exists(other.File("app/EMF")));
}

TEST_F(StoreTest, NextPathOpensANewSubfolderAtEachRange) {
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    auto next = store.MakeNextSavedFilePath(Format::ICO, "setup.exe", host, state.texts);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->path, store.FormatFolder(Format::ICO) + "1_200" + fs::kSeparator + "1_setup.exe.ICO");
    EXPECT_TRUE(stdfs::is_directory(store.FormatFolder(Format::ICO) + "1_200"));
    store.SetCounter(Format::ICO, 200);
    next = store.MakeNextSavedFilePath(Format::ICO, "setup.exe", host, state.texts);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->number, 201);
    EXPECT_EQ(next->path, store.FormatFolder(Format::ICO) + "201_400" + fs::kSeparator + "201_setup.exe.ICO");
}

// A stray find above the counter is never overwritten or deleted: the next number is the first
// one no find of the format uses.
TEST_F(StoreTest, NextPathSkipsNumbersInUseAndDeletesNothing) {
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    const std::string sub = store.FormatFolder(Format::ICO) + "1_200" + fs::kSeparator;
    stdfs::create_directories(sub);
    testing_support::WriteFile(sub + "7_a.exe.ICO", "old");
    store.SetCounter(Format::ICO, 6);
    for (const char* source : {"a.exe", "b.dll"}) {
        const auto next = store.MakeNextSavedFilePath(Format::ICO, source, host, state.texts);
        ASSERT_TRUE(next) << source;
        EXPECT_EQ(next->number, 8) << source;
    }
    store.KeepFind(Format::ICO, 8);
    EXPECT_EQ(store.Counter(Format::ICO), 8);
    EXPECT_EQ(testing_support::ReadFile(sub + "7_a.exe.ICO"), "old");
}

TEST_F(StoreTest, ASubfolderThatCannotBeMadeShowsTheMessageAndGivesNoPath) {
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    const std::string sub = store.FormatFolder(Format::GIF) + "1_200";
    testing_support::WriteFile(sub, "blocks the folder");
    EXPECT_FALSE(store.MakeNextSavedFilePath(Format::GIF, "x.exe", host, state.texts));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Can't create directory '" + sub + "'");
}

TEST_F(StoreTest, RecountTakesTheHighestNumberOfTheLastValidSubfolder) {
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    const std::string ico = store.FormatFolder(Format::ICO);
    for (const char* sub : {"1_200", "201_400", "401_600"}) stdfs::create_directories(ico + sub);
    testing_support::WriteFile(ico + "1_200/150_a.ICO", "x");
    testing_support::WriteFile(ico + "201_400/250_x.dll.ICO", "x");
    testing_support::WriteFile(ico + "201_400/abc_x.ICO", "x");
    testing_support::WriteFile(ico + "201_400/399_x.dll.GIF", "x");
    store.LoadCacheFiles("ICO");
    EXPECT_EQ(store.Counter(Format::ICO), 250);

    store.SetCounter(Format::XM, 9);
    store.LoadCacheFiles(".xm");
    EXPECT_EQ(store.Counter(Format::XM), 0);  // a format folder without subfolders
}

// A subfolder is listed once a scan. When the name chosen for a find turns out to have been
// taken from outside meanwhile, the subfolder is listed again and the find gets the number it
// would have got from a fresh listing.
TEST_F(StoreTest, FindsWrittenFromOutsideUnderTheChosenNameArePassedOver) {
    OpenAsScanned("a.bin", Bytes(100, 'x'));
    const std::string sub = store.FormatFolder(Format::ICO) + "1_200" + fs::kSeparator;
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "ICO", 10));
    testing_support::WriteFile(sub + "2_a.bin.ICO", "o2");
    testing_support::WriteFile(sub + "3_other.ICO", "o3");
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "ICO", 10));
    EXPECT_EQ(store.Counter(Format::ICO), 4);
    EXPECT_EQ(testing_support::ReadFile(sub + "4_a.bin.ICO"), Bytes(10, 'x') + "\r\n");
    EXPECT_EQ(testing_support::ReadFile(sub + "2_a.bin.ICO"), "o2");
    EXPECT_EQ(testing_support::ReadFile(sub + "3_other.ICO"), "o3");

    // A find deleted for not loading leaves its number to the next.
    host.isPicture = [](const std::string&) { return false; };
    EXPECT_FALSE(ExtractMultimediaFile_NOW(state, 1, "ICO", 10));
    host.isPicture = nullptr;
    ASSERT_TRUE(ExtractMultimediaFile_NOW(state, 1, "ICO", 10));
    EXPECT_EQ(store.Counter(Format::ICO), 5);
    EXPECT_EQ(Finds(Format::ICO).size(), 5u);
    EXPECT_TRUE(host.messages.empty());
}

// A counter set from outside (a recount after deletions) and the start of a scan both list the
// subfolders again.
TEST_F(StoreTest, ARecountOrANewScanListsTheSubfoldersAgain) {
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    const std::string sub = store.FormatFolder(Format::ICO) + "1_200" + fs::kSeparator;
    stdfs::create_directories(sub);
    testing_support::WriteFile(sub + "7_a.ICO", "x");
    store.SetCounter(Format::ICO, 6);
    EXPECT_EQ(store.MakeNextSavedFilePath(Format::ICO, "a", host, state.texts)->number, 8);
    stdfs::remove(sub + "7_a.ICO");
    store.SetCounter(Format::ICO, 6);
    EXPECT_EQ(store.MakeNextSavedFilePath(Format::ICO, "a", host, state.texts)->number, 7);
    testing_support::WriteFile(sub + "7_a.ICO", "x");
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    EXPECT_EQ(store.MakeNextSavedFilePath(Format::ICO, "a", host, state.texts)->number, 8);
}

TEST(StoreCount, LeadingNumbersOfFindNames) {
    EXPECT_EQ(Store::FindMegalyteroNumberFromFiles({"12_a.ICO", "abc_x.ICO", "_1.ICO", "9_b", "x7_c"}), 12);
    EXPECT_EQ(Store::FindMegalyteroNumberFromFiles({}), 0);
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"1000000000_a.ICO", 1000000000},
        {"2147483647_a.ICO", 2147483647},
        {"2147483648_a.ICO", std::nullopt},  // beyond any counter
        {"99999999999999999999_a.ICO", std::nullopt},
        {"00000000000000000007_a.ICO", 7},
        {"12a_b.ICO", std::nullopt},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(LeadingFindNumber(name), number) << name;
}

// Finds numbered with ten digits count and are never written over.
TEST_F(StoreTest, TenDigitNumbersAreSeenAsUsed) {
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    const std::string ico = store.FormatFolder(Format::ICO);
    const std::string low = ico + "999999801_1000000000" + fs::kSeparator;
    const std::string high = ico + "1000000001_1000000200" + fs::kSeparator;
    stdfs::create_directories(low);
    stdfs::create_directories(high);
    testing_support::WriteFile(low + "999999999_a.bin.ICO", "999999999");
    testing_support::WriteFile(low + "1000000000_a.bin.ICO", "1000000000");
    testing_support::WriteFile(high + "1000000001_a.bin.ICO", "1000000001");
    store.LoadCacheFiles("ICO");
    EXPECT_EQ(store.Counter(Format::ICO), 1000000001);

    store.SetCounter(Format::ICO, 999999999);  // counted before the larger finds came
    const auto next = store.MakeNextSavedFilePath(Format::ICO, "a.bin", host, state.texts);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->number, 1000000002);
    EXPECT_EQ(testing_support::ReadFile(low + "1000000000_a.bin.ICO"), "1000000000");
    EXPECT_EQ(testing_support::ReadFile(high + "1000000001_a.bin.ICO"), "1000000001");
}

// A folder named like a find takes its number: the find goes to the next one.
TEST_F(StoreTest, AFolderNamedLikeAFindTakesItsNumber) {
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    const std::string sub = store.FormatFolder(Format::ICO) + "1_200" + fs::kSeparator;
    stdfs::create_directories(sub + "1_a.bin.ICO");
    const auto next = store.MakeNextSavedFilePath(Format::ICO, "a.bin", host, state.texts);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->number, 2);
}

// A long source name is cut between the number and the format, keeping its extension, so the
// find's name and path stay within the platform's limits.
TEST_F(StoreTest, ALongSourceNameIsCutToFitThePath) {
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    const std::string folder = store.FormatFolder(Format::ICO) + "1_200" + fs::kSeparator;
    const std::string stem(300, 'n');
    const std::pair<std::string, std::string> cases[] = {
        {stem + ".exe", ".exe.ICO"},
        {stem + ".longextension", "nnnn.ICO"},  // too long an extension to keep
        {stem, "nnnn.ICO"},
    };
    for (const auto& [source, ending] : cases) {
        SCOPED_TRACE(source.size());
        const auto next = store.MakeNextSavedFilePath(Format::ICO, source, host, state.texts);
        ASSERT_TRUE(next);
        const std::string name = next->path.substr(folder.size());
        EXPECT_LE(next->path.size(), kMaxFindPathLength);
        EXPECT_LE(name.size(), kMaxFindNameLength);
        EXPECT_EQ(name.substr(0, 4), "1_nn");
        EXPECT_EQ(name.substr(name.size() - ending.size()), ending);
    }
    // A name that fits is kept whole.
    const auto next = store.MakeNextSavedFilePath(Format::ICO, "setup.exe", host, state.texts);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->path, folder + "1_setup.exe.ICO");
}

// The numbers of finds written behind, played out as the writer plays them: each step hands a
// find over (its number is the store's next), or takes the earliest back, written or failed.
// The numbers kept follow the order the finds were handed over, without gaps.
TEST_F(StoreTest, NumbersOfFindsWrittenBehindFollowTheirRows) {
    const struct {
        const char* what;
        const char* steps;  // h: hand over, w: take back written, f: take back failed
        std::vector<std::int32_t> kept;
        std::int32_t next;  // the store's next number at the end
    } cases[] = {
        {"all written", "hhhwww", {1, 2, 3}, 4},
        {"the first fails, one in flight, one handed over after", "hhfhww", {1, 2}, 3},
        {"the last fails", "hhhwwf", {1, 2}, 3},
        {"two fail among four", "hhhhfwfw", {1, 2}, 3},
        {"every one fails", "hhff", {}, 1},
        {"handed over after all are back", "hfhw", {1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
        FindNumbers numbers(store);
        std::deque<std::int32_t> inFlight;
        std::vector<std::int32_t> kept;
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 'h') {
                const auto next = store.MakeNextSavedFilePath(Format::JPG, "x", host, state.texts);
                ASSERT_TRUE(next);
                numbers.Hold(Format::JPG, next->number);
                inFlight.push_back(next->number);
                continue;
            }
            const std::int32_t number = inFlight.front();
            inFlight.pop_front();
            if (*step == 'f') {
                numbers.Leave(Format::JPG, number);
                continue;
            }
            const std::int32_t at = numbers.KeptAt(Format::JPG, number);
            numbers.Keep(Format::JPG, number, at);
            store.KeepFind(Format::JPG, at);
            kept.push_back(at);
        }
        EXPECT_EQ(kept, c.kept);
        const auto next = store.MakeNextSavedFilePath(Format::JPG, "x", host, state.texts);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->number, c.next);
        TearDownStore();
    }
}

// A number left by a find written behind stays held whatever the store's call for a find
// written again does: here its message box throws.
TEST_F(StoreTest, NumbersLeftStayHeldWhenTheCallForAFindWrittenAgainThrows) {
    struct ThrowingHost : HeadlessHost {
        void ShowCriticalMessage(const std::string&) override { throw std::runtime_error("no window"); }
    } throwing;
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    FindNumbers numbers(store);
    for (const std::int32_t n : {1, 2}) numbers.Hold(Format::JPG, n);
    numbers.Leave(Format::JPG, 1);  // stays held while 2 is written
    const std::string sub = store.FormatFolder(Format::JPG) + "1_200";
    testing_support::WriteFile(sub, "blocks the folder");
    EXPECT_THROW(numbers.NextForRewrite(Format::JPG, "x", throwing, state.texts, 1, nullptr, nullptr),
                 std::runtime_error);
    stdfs::remove(sub);
    const auto next = store.MakeNextSavedFilePath(Format::JPG, "x", host, state.texts);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->number, 3);
}

// The next number and its path, asked again and again while finds are kept, numbers held and
// given back and counters set, against a plain model: the lowest number above the counter that
// no file of the format on disk and no held number takes, in its range's subfolder.
TEST_F(StoreTest, NextNumbersAndPathsFollowAPlainModel) {
    std::mt19937 random(20261217);
    const Format formats[] = {Format::JPG, Format::PNG};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::map<Format, std::set<std::int32_t>> onDisk;
        std::map<Format, std::set<std::int32_t>> held;
        std::map<Format, std::int32_t> counter;
        // Finds already in the store when the scan starts.
        for (int k = 0; k < 40; ++k) {
            const Format f = formats[random() % 2];
            const auto n = static_cast<std::int32_t>(1 + random() % 900);
            stdfs::create_directories(store.FormatFolder(f) + Store::FindSubfolderFromCounter(n));
            testing_support::WriteFile(store.FindPath(f, n, "old.bin"), "");
            onDisk[f].insert(n);
        }
        ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
        const auto model = [&](Format f) {
            std::int32_t n = std::max(counter[f], 0) + 1;
            while (onDisk[f].contains(n) || held[f].contains(n)) ++n;
            return n;
        };
        for (int step = 0; step < 600; ++step) {
            const Format f = formats[random() % 2];
            const std::int32_t usual = store.UsualNextNumber(f);
            const std::optional<std::int32_t> next = store.MakeNextSavedNumber(f, host, state.texts);
            ASSERT_TRUE(next);
            ASSERT_EQ(*next, model(f)) << step;
            if (usual != 0) {
                ASSERT_EQ(usual, *next) << step;
            }
            const std::string folder = store.FormatFolder(f) + Store::FindSubfolderFromCounter(*next) + fs::kSeparator;
            ASSERT_EQ(store.FindPath(f, *next, "a.bin"), folder + std::to_string(*next) + "_a.bin." + std::string(Info(f).code));
            switch (random() % 6) {
                case 0: case 1: case 2: {  // kept under its number, or (written behind) under a later one
                    const std::int32_t at = *next + (random() % 4 == 0 ? static_cast<std::int32_t>(random() % 3) : 0);
                    stdfs::create_directories(store.FormatFolder(f) + Store::FindSubfolderFromCounter(at));
                    testing_support::WriteFile(store.FindPath(f, at, "a.bin"), "");
                    store.KeepFind(f, at);
                    onDisk[f].insert(at);
                    counter[f] = std::max(counter[f], at);
                    held[f].erase(at);
                    break;
                }
                case 3:
                    store.HoldNumber(f, *next);
                    held[f].insert(*next);
                    break;
                case 4:
                    if (!held[f].empty()) {
                        const std::int32_t n = *held[f].begin();
                        store.GiveBackNumber(f, n);
                        held[f].erase(n);
                    }
                    break;
                default: {  // a counter set from outside, at and beside the ends of the ranges
                    const auto value = static_cast<std::int32_t>(200 * (random() % 5) + random() % 3) - 1;
                    store.SetCounter(f, value);
                    counter[f] = value;
                    break;
                }
            }
        }
        for (const Format f : formats) {
            for (const std::int32_t n : held[f]) store.GiveBackNumber(f, n);
        }
        TearDownStore();
    }
}

}  // namespace
}  // namespace scan
