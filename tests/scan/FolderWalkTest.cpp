#include "scan/FolderWalk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "EngineFixture.h"

namespace scan {
namespace {

using testing::Bytes;
using testing::EngineFixture;

Bytes Fixture(const std::string& name) {
    return testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/scan/" + name);
}

Bytes Padded(const Bytes& inner) { return testing::Filler(700) + inner + testing::Filler(900); }

// The program folder is scanned: its own files and its subfolders, but not the store in it.
class FolderWalkTest : public EngineFixture {
protected:
    FolderWalkTest() {
        EXPECT_TRUE(store.EnsureFormatFolders(host, state.texts));
        const std::string app = store.AppFolder();
        std::filesystem::create_directories(app + "sub/deeper");
        std::filesystem::create_directories(app + "ICO/1_200");
        testing_support::WriteFile(app + "a.dll", Padded(Fixture("cursor.cur")));
        testing_support::WriteFile(app + "sub/b.exe", Padded(Fixture("bitmap-8bit.bmp")));
        testing_support::WriteFile(app + "sub/deeper/c.bin", Padded(Fixture("icon-8bit.ico")));
        testing_support::WriteFile(app + "ICO/1_200/1_old.dll.ICO", Padded(Fixture("icon-8bit.ico")));
        store.LoadCacheFiles("ICO");
    }

    std::vector<std::string> RowTexts() const {
        std::vector<std::string> out;
        for (const ResultRow& r : host.rows) out.push_back(r.findName + " " + r.size);
        return out;
    }
};

TEST_F(FolderWalkTest, ScansDepthFirstAndLeavesTheExpectedStore) {
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"1_a.dll.cur 326 Bytes", "2_a.dll.cur 2 KB",
                                                    "1_b.exe.bmp 2 KB", "2_c.bin.ico 2 KB", "3_c.bin.ico 2 KB"}));
    EXPECT_EQ(Finds(Format::CUR).size(), 2u);
    EXPECT_EQ(Finds(Format::BMP).size(), 1u);
    const auto icons = Finds(Format::ICO);
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_TRUE(testing::SameBytes(icons.at("1_200/2_c.bin.ICO"), Fixture("icon-8bit.ico") + "\r\n"));
    EXPECT_EQ(store.Counter(Format::ICO), 3);
    EXPECT_EQ(store.Counter(Format::CUR), 2);
    EXPECT_EQ(store.Counter(Format::BMP), 1);
    EXPECT_EQ(host.labels[PanelLabel::FilesFound], "5 files found.");
    EXPECT_EQ(host.labels[PanelLabel::Status], "Scan Finished.");
    EXPECT_EQ(host.progressMax[0], 25);  // 24 store folders and "sub" under the start folder
    EXPECT_TRUE(state.ScanIdle);
}

TEST_F(FolderWalkTest, WithoutSubfoldersOnlyTheFolderItselfAndAFullOverallBar) {
    state.options.ScanSubFolders = false;
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    EXPECT_EQ(host.rows.size(), 2u);
    EXPECT_EQ(host.progressMax[0], 10);
    EXPECT_EQ(host.progressValue[0], 10);
}

TEST_F(FolderWalkTest, AStoreFolderItselfScansNothing) {
    ASSERT_TRUE(RunFolderScan(state, store.FormatFolder(Format::ICO)));
    EXPECT_TRUE(host.rows.empty());
}

TEST_F(FolderWalkTest, TheStopButtonEndsTheWalkAfterTheCurrentFile) {
    host.stopButtonEnabled = false;
    ASSERT_TRUE(RunFolderScan(state, store.AppFolder()));
    EXPECT_EQ(host.rows.size(), 2u);  // a.dll only
}

}  // namespace
}  // namespace scan
