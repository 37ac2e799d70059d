// Deleting the store of finds: what goes, what stays, the remaining figure and the yields.

#include "browser/rules/StoreDeletion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "TempDir.h"

namespace browser {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

// A store in a temporary program folder.
class Store {
public:
    // The path ends in a slash, and the deletion functions get it in that form as the program
    // folder.
    std::string App() const { return dir_.Path().string() + "/"; }
    // An empty sub gives the format's own folder, which is how the tests check that this folder
    // outlives its contents.
    fs::path Sub(const std::string& code, const std::string& sub) const {
        return dir_.Path() / code / sub;
    }
    void Add(const std::string& code, const std::string& sub, const std::string& name) {
        // create_directories accepts folders that already exist, so repeated calls can fill the
        // same subfolder.
        fs::create_directories(Sub(code, sub));
        WriteFile((Sub(code, sub) / name).string(), name);
    }
    // Numbers run on from first: AddFinds("ICO", "201_400", 201, 2) writes 201_src.ICO and
    // 202_src.ICO. The range in the subfolder's name is not checked against them, so a test can
    // put more files in a subfolder than its name suggests.
    void AddFinds(const std::string& code, const std::string& sub, int first, int count) {
        for (int i = 0; i < count; ++i) {
            Add(code, sub, std::to_string(first + i) + "_src." + code);
        }
    }
    // Subfolders are walked but not counted, so 0 means no file is left at any depth. The iterator
    // throws if the format folder itself is gone, which makes the calling test fail.
    std::size_t FilesIn(const std::string& code) const {
        std::size_t n = 0;
        for (const auto& e : fs::recursive_directory_iterator(dir_.Path() / code)) {
            n += e.is_regular_file() ? 1 : 0;
        }
        return n;
    }

private:
    TempDir dir_;
};

// Records what the box showed.
struct Recorder {
    std::vector<std::string> boxes;
    // Grows together with names, so the same index in both belongs to one showValues call.
    std::vector<std::int64_t> remaining;
    std::vector<std::string> names;
    int yields = 0;

    // The callbacks capture this, so the recorder has to stay in place and outlive the view. The
    // format code passed to showValues is dropped.
    DeletionView View() {
        return {.showBox = [this](const std::string& code) { boxes.push_back(code); },
                .showValues =
                    [this](const std::string&, std::int64_t left, const std::string& name) {
                        remaining.push_back(left);
                        names.push_back(name);
                    },
                .yield = [this] { ++yields; }};
    }
};

TEST(StoreDeletion, AllFormatsGoButForeignFilesAndFormatFoldersStay) {
    Store store;
    store.AddFinds("ICO", "1_200", 1, 3);
    store.AddFinds("ICO", "201_400", 201, 2);
    store.AddFinds("WAV", "1_200", 1, 2);
    store.Add("WAV", "1_200", "notes.txt");
    store.Add("WAV", "1_200", "3_x.WAVE");
    store.AddFinds("JPG", "1_200", 1, 2);  // counter 0: skipped although it has files
    fs::create_directories(store.Sub("GIF", ""));
    // The counters are set apart from the file counts: ICO says 202 but has five files. JPG has
    // files and no entry, so the lambda below answers 0 for it.
    const std::map<std::string, std::int32_t> counters = {{"ICO", 202}, {"WAV", 2}};
    Recorder rec;
    DeleteAllFinds(store.App(), {"ICO", "WAV", "JPG", "GIF"},
                   [&](const std::string& c) { return counters.count(c) ? counters.at(c) : 0; },
                   rec.View());

    EXPECT_EQ(store.FilesIn("ICO"), 0u);
    EXPECT_FALSE(fs::exists(store.Sub("ICO", "1_200")));
    EXPECT_TRUE(fs::exists(store.Sub("ICO", "")));
    EXPECT_EQ(store.FilesIn("WAV"), 2u);  // notes.txt and 3_x.WAVE, and their subfolder
    EXPECT_TRUE(fs::exists(store.Sub("WAV", "1_200") / "notes.txt"));
    EXPECT_EQ(store.FilesIn("JPG"), 2u);
    EXPECT_TRUE(fs::exists(store.Sub("GIF", "")));
    // One box for each subfolder worked on: two for ICO, one for WAV. JPG is skipped for its
    // counter of 0 and GIF has nothing in it, so neither adds a box.
    EXPECT_EQ(rec.boxes, (std::vector<std::string>{"ICO", "ICO", "WAV"}));
    // Every format ends with 0 and the last file name.
    EXPECT_EQ(rec.remaining.back(), 0);
    // The closing call shows 0 but keeps the name of the last deleted file; the two WAV files that
    // stay are not reported there.
    EXPECT_EQ(rec.names.back(), "2_src.WAV");
}

TEST(StoreDeletion, ReadOnlyAndHiddenFindsGo) {
    Store store;
    store.AddFinds("PNG", "1_200", 1, 2);
    const fs::path readOnly = store.Sub("PNG", "1_200") / "1_src.PNG";
    // All three write bits are taken away, so the file is read-only for everyone. A plain
    // DeleteFile on Windows refuses such a file, so the deletion has to deal with the attribute
    // first.
    fs::permissions(readOnly, fs::perms::owner_write | fs::perms::group_write |
                                  fs::perms::others_write, fs::perm_options::remove);
    store.Add("PNG", "1_200", ".9_hidden.PNG");  // no number: still a find of the format
    Recorder rec;
    DeleteFindsOfFormat(store.App(), "PNG", 9, rec.View());
    EXPECT_EQ(store.FilesIn("PNG"), 0u);
    EXPECT_TRUE(fs::exists(store.Sub("PNG", "")));
}

TEST(StoreDeletion, RemainingFigureFollowsTheCounterNotTheFiles) {
    Store store;
    store.AddFinds("BMP", "1_200", 1, 200);
    store.AddFinds("BMP", "201_400", 201, 100);
    Recorder rec;
    // The counter says 450 while only 300 files exist, so the two sources of the figure can be
    // told apart.
    DeleteAllFinds(store.App(), {"BMP"}, [](const std::string&) { return 450; }, rec.View());
    // 300 calls for the files and one closing call for the format.
    ASSERT_EQ(rec.remaining.size(), 301u);
    EXPECT_EQ(rec.remaining.front(), 449);
    // Index 299 is the 300th file: 450 - 300 = 150. A figure taken from the files would be 0 here.
    EXPECT_EQ(rec.remaining[299], 150);  // the last file leaves 150
    EXPECT_EQ(rec.remaining.back(), 0);  // the finished format shows 0

    Store low;
    low.AddFinds("BMP", "1_200", 1, 5);
    Recorder under;
    DeleteAllFinds(low.App(), {"BMP"}, [](const std::string&) { return 2; }, under.View());
    // Five files against a counter of 2: the figure goes 1, 0 and then stays at 0 for the other
    // three files instead of turning negative. The sixth value is the closing 0.
    EXPECT_EQ(under.remaining, (std::vector<std::int64_t>{1, 0, 0, 0, 0, 0}));
}

TEST(StoreDeletion, YieldsAtPositionsZeroHundredAndTwoHundred) {
    Store store;
    // All 250 files sit in one subfolder, so their positions run from 0 to 249 and position 300 is
    // never reached.
    store.AddFinds("GIF", "1_200", 1, 250);
    Recorder rec;
    DeleteAllFinds(store.App(), {"GIF"}, [](const std::string&) { return 250; }, rec.View());
    EXPECT_EQ(rec.yields, 1 + 3);  // the box's, then after files 0, 100 and 200
}

TEST(StoreDeletion, OneFormatShowsEachSubfolderCountWhateverItsCounter) {
    Store store;
    store.AddFinds("XM", "1_200", 1, 3);
    store.AddFinds("XM", "201_400", 201, 1);
    fs::create_directories(store.Sub("XM", "401_600"));
    Recorder rec;
    // A counter of 0 does not stop the deletion here, whereas DeleteAllFinds skips a format with
    // that counter.
    DeleteFindsOfFormat(store.App(), "XM", 0, rec.View());
    EXPECT_EQ(store.FilesIn("XM"), 0u);
    EXPECT_FALSE(fs::exists(store.Sub("XM", "401_600")));
    EXPECT_TRUE(fs::exists(store.Sub("XM", "")));
    // The empty third subfolder is removed as well, but gets no box.
    EXPECT_EQ(rec.boxes.size(), 2u);
    // The 3 and the 1 are the file counts of the two filled subfolders, shown before their files
    // go. With a counter of 0 the figure after a deleted file cannot fall further, so the three
    // files of the first subfolder add three zeros.
    const std::vector<std::int64_t> shown = {3, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(rec.remaining, shown);
    // No file has been deleted when the first count is shown, so a dash stands in place of a name.
    EXPECT_EQ(rec.names[0], " - ");
    EXPECT_EQ(rec.names[7], "201_src.XM");
}

TEST(StoreDeletion, EmptyStoreShowsNoBox) {
    Store store;
    fs::create_directories(store.Sub("ICO", ""));
    Recorder rec;
    // The format folder exists but holds nothing and its counter is 0. The yield that goes with a
    // box must not happen either.
    DeleteAllFinds(store.App(), {"ICO"}, [](const std::string&) { return 0; }, rec.View());
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(rec.yields, 0);
}

}  // namespace
}  // namespace browser
