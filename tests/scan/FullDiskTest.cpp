// Finds written into a store on a small file system that fills up during the scan.

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <random>
#include <span>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "BitmapFile.h"
#include "EngineFixture.h"
#include "TempDir.h"
#include "scan/HeadlessHost.h"
#include "scan/NewFile.h"
#include "scan/ScanState.h"
#include "scan/Scanner.h"
#include "scan/Store.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/ScanLosses.h"
#include "scan/Writer.h"

namespace scan {
namespace {

namespace stdfs = std::filesystem;

constexpr std::uintmax_t kLeftFree = 100 * 1024;

// A folder of its own on the small file system (marked by its mount script), removed at the
// end; empty when there is none.
class SmallDiskFolder {
public:
    SmallDiskFolder() {
#ifdef KG_SMALL_DISK
        std::error_code ec;
        const stdfs::path root = KG_SMALL_DISK;
        if (!stdfs::exists(root / "mounted", ec)) return;
        std::random_device rd;
        path_ = root / ("full-" + std::to_string(rd()));
        if (!stdfs::create_directories(path_, ec)) path_.clear();
#endif
    }
    ~SmallDiskFolder() {
        std::error_code ec;
        if (!path_.empty()) stdfs::remove_all(path_, ec);
    }
    SmallDiskFolder(const SmallDiskFolder&) = delete;
    SmallDiskFolder& operator=(const SmallDiskFolder&) = delete;

    const stdfs::path& Path() const { return path_; }

    // Fills the file system with one file, then frees `left` bytes of it. (Under Wine the free
    // space of a mount inside drive Z: is told as that of the whole drive: it is not asked.)
    void FillLeaving(std::uintmax_t left) const {
        const stdfs::path filler = path_ / "filler";
        {
            std::FILE* f = std::fopen(filler.string().c_str(), "wb");
            ASSERT_NE(f, nullptr);
            const std::string chunk(4096, 'f');
            while (std::fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size() && std::fflush(f) == 0) {
            }
            std::fclose(f);
        }
        const std::uintmax_t size = stdfs::file_size(filler);
        ASSERT_GT(size, left);
        stdfs::resize_file(filler, size - left);
    }

private:
    stdfs::path path_;
};

// A scan of bitmaps that fills the disk: each bitmap that does not fit leaves no file, no row
// and no count, and is told once at the end; the finds that fit are whole. One count per find,
// not one per try of the detectors.
TEST(FullDisk, FindsThatDoNotFitAreToldAndLeaveNothingBehind) {
    SmallDiskFolder disk;
    if (disk.Path().empty()) GTEST_SKIP() << "no small file system mounted for this test";
    testing_support::TempDir in;
    const std::string bitmap = testing_support::BitmapFile24(16, 16, [](int x, int y) {
        return testing_support::Bgr{static_cast<std::uint8_t>(x * 9), static_cast<std::uint8_t>(y * 7), 99};
    });
    ASSERT_EQ(bitmap.size(), 822u);
    constexpr int kBitmaps = 60;
    std::string container;
    for (int i = 0; i < kBitmaps; ++i) container += std::string(100, '\x55') + bitmap;
    const std::string path = in.File("bitmaps.bin");
    testing_support::WriteFile(path, container);

    HeadlessHost host;
    Store store((disk.Path() / "app").string());
    ScanState state(host, store);
    state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
    ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
    disk.FillLeaving(kLeftFree);
    BuildSignatureTable(state);
    state.ScanIdle = false;
    ScanFile(state, path);
    state.ScanIdle = true;

    int stored = 0;
    for (const auto& e : stdfs::recursive_directory_iterator(store.FormatFolder(Format::BMP))) {
        if (!e.is_regular_file()) continue;
        ++stored;
        EXPECT_EQ(e.file_size(), bitmap.size() + 2) << e.path();
    }
    const int kept = static_cast<int>(host.rows.size());
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, kBitmaps);
    EXPECT_EQ(stored, kept);
    EXPECT_EQ(store.Counter(Format::BMP), kept);
    EXPECT_TRUE(host.messages.empty());
    ReportScanLosses(state);
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string& text = host.messages[0];
    EXPECT_EQ(text.substr(0, text.find('\r')), "Files found but not saved: " + std::to_string(kBitmaps - kept));
    EXPECT_NE(text.find(std::strerror(ENOSPC)), std::string::npos) << text;
}

// On a nearly full disk, in a file of more than one block (written behind the scan): a small
// find, one that does not fit, another small find. As when written at once: the two small finds
// saved as 1 and 2, the counter 2, one told. Also when the later small find failed beside the
// large one (two writes at once on the disk), then fits once the large one is gone.
TEST(FullDisk, AFindThatDoesNotFitBehindTheScanLeavesTheNumbersInOrder) {
    SmallDiskFolder disk;
    if (disk.Path().empty()) GTEST_SKIP() << "no small file system mounted for this test";
    testing_support::TempDir in;
    const auto bitmap = [](int w, int h) {
        return testing_support::BitmapFile24(w, h, [](int x, int y) {
            return testing_support::Bgr{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 5};
        });
    };
    const std::string small1 = bitmap(10, 10), large = bitmap(346, 346), small2 = bitmap(12, 9);
    ASSERT_GT(large.size(), 350u * 1024);
    const std::string filler(100, '\x55');
    const std::string path = in.File("big.bin");
    testing_support::WriteFile(path, filler + small1 + filler + large + filler + small2 +
                                         std::string(static_cast<std::size_t>(kScanBlockSize), '\x55'));
    for (const bool failsBeside : {false, true}) {
        SCOPED_TRACE(failsBeside ? "the later find failed beside the large one" : "written one by one");
        HeadlessHost host;
        Store store((disk.Path() / ("app" + std::to_string(failsBeside))).string());
        ScanState state(host, store);
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::BMP, true);
        ASSERT_TRUE(store.EnsureFormatFolders(host, state.texts));
        std::atomic<bool> failed = false;  // both writing threads test and set it
        state.findWriter.SetWrite([&](const std::string& to, std::span<const std::uint8_t> bytes, int& error) {
            if (failsBeside && bytes.size() == small2.size() + 2 && !failed.exchange(true)) {
                // as if the large find's write took the room meanwhile
                error = ENOSPC;
                return FindWriter::Outcome::Failed;
            }
            return FindWriter::WriteNew(to, bytes, error);
        });
        disk.FillLeaving(kLeftFree);
        BuildSignatureTable(state);
        state.ScanIdle = false;
        ScanFile(state, path);
        FinishFindWrites(state);
        state.ScanIdle = true;

        ASSERT_EQ(host.rows.size(), 2u);
        EXPECT_EQ(host.rows[0].findName, "1_big.bin.bmp");
        EXPECT_EQ(host.rows[1].findName, "2_big.bin.bmp");
        const std::string folder = store.FormatFolder(Format::BMP) + "1_200/";
        EXPECT_EQ(testing_support::ReadFile(folder + "1_big.bin.BMP"), small1 + "\r\n");
        EXPECT_EQ(testing_support::ReadFile(folder + "2_big.bin.BMP"), small2 + "\r\n");
        EXPECT_EQ(std::distance(stdfs::directory_iterator(folder), stdfs::directory_iterator()), 2);
        EXPECT_EQ(store.Counter(Format::BMP), 2);
        EXPECT_EQ(failed, failsBeside);
        ReportScanLosses(state);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].substr(0, host.messages[0].find('\r')), "Files found but not saved: 1");
        stdfs::remove(disk.Path() / "filler");
    }
}

// The closes of new files that fail as on a full disk: so many of the next ones, the handle
// closed all the same.
std::atomic<int> closesToFail{0};

bool CloseOnAFullDisk(NewFile::Handle handle) {
    const bool fails = closesToFail.fetch_sub(1) > 0;
#ifdef _WIN32
    CloseHandle(handle);
    if (fails) SetLastError(ERROR_DISK_FULL);
#else
    ::close(handle);
    if (fails) errno = ENOSPC;
#endif
    return !fails;
}

class FullDiskAtClose : public testing::EngineFixture {
protected:
    FullDiskAtClose() { NewFile::closeForTest = CloseOnAFullDisk; }
    ~FullDiskAtClose() override { NewFile::closeForTest = nullptr; }
};

// A find whose file fails to close for lack of room is told as a full disk and leaves no file;
// written behind the scan, it is written again once the writes beside it are done, and kept
// when that close holds.
TEST_F(FullDiskAtClose, AFindWhoseCloseFailsForLackOfRoomIsToldAsAFullDisk) {
    const struct {
        const char* what;
        bool behind;
        int closesFailing;
        bool kept;
    } cases[] = {
        {"written at once", false, 1, false},
        {"written behind, the second close holds", true, 1, true},
        {"written behind, every close fails", true, 1000, false},
    };
    OpenAsScanned("big.bin", testing::Padding(static_cast<std::size_t>(kScanBlockSize) + 100));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        closesToFail = c.closesFailing;
        const bool answer = c.behind ? ExtractWritingBehind(state, 1, "OGG", 100)
                                     : ExtractMultimediaFile_NOW(state, 1, "OGG", 100);
        FinishFindWrites(state);
        EXPECT_EQ(answer, c.behind || c.kept);
        const auto finds = Finds(Format::OGG);
        EXPECT_EQ(host.rows.size(), c.kept ? 1u : 0u);
        EXPECT_EQ(store.Counter(Format::OGG), c.kept ? 1 : 0);
        if (c.kept) {
            ASSERT_EQ(finds.size(), 1u);
            EXPECT_EQ(finds.at("1_200/1_big.bin.OGG"), testing::Padding(100) + "\r\n");
            EXPECT_EQ(state.UnwrittenFinds, 0);
        } else {
            EXPECT_TRUE(finds.empty());
            EXPECT_EQ(state.UnwrittenFinds, 1);
            EXPECT_NE(state.UnwrittenReason.find(std::strerror(ENOSPC)), std::string::npos)
                << state.UnwrittenReason;
        }
        host.rows.clear();
        std::filesystem::remove(store.FormatFolder(Format::OGG) + "1_200/1_big.bin.OGG");
        store.SetCounter(Format::OGG, 0);
        state.UnwrittenFinds = 0;
        state.UnwrittenReason.clear();
    }
}

}  // namespace
}  // namespace scan
