// Finds written into a store on a small file system that fills up during the scan.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>

#include "BitmapFile.h"
#include "TempDir.h"
#include "scan/HeadlessHost.h"
#include "scan/ScanState.h"
#include "scan/Scanner.h"
#include "scan/Store.h"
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

}  // namespace
}  // namespace scan
