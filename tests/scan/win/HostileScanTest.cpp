// A scan with the real picture check over a file that holds every crafted costly picture: it
// ends normally, keeps the real pictures beside them and keeps no picture over the budget.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "../EngineFixture.h"
#include "pictures/HostilePictures.h"
#include "pictures/PictureHeaderCheck.h"
#include "scan/win/PictureCheck.h"

namespace scan {
namespace {

using testing::Bytes;

Bytes HostileFixture(const std::string& name) {
    return testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/" + name);
}

base::ByteView View(const Bytes& b) {
    return {reinterpret_cast<const std::uint8_t*>(b.data()), b.size()};
}

class HostileScan : public testing::EngineFixture {
   protected:
    HostileScan() {
        host.isPicture = [](const std::string& path) { return win::IsPictureFile(path); };
    }
};

TEST_F(HostileScan, RefusedPicturesLeaveNoFind) {
    Bytes container = testing::Padding(300);
    for (const auto& c : testing_support::hostile::HostileTable())
        container += c.bytes + testing::Padding(300);
    for (const char* real : {"detectors/picture.gif", "detectors/picture.png",
                             "detectors/picture.jpg", "scan/bitmap-24bit.bmp"}) {
        container += HostileFixture(real) + testing::Padding(300);
    }
    Scan(Input("hostile.dll", container));
    EXPECT_TRUE(state.ScanIdle);
    for (Format f : {Format::GIF, Format::PNG, Format::JPG, Format::BMP}) {
        EXPECT_GE(Finds(f).size(), 1u) << Info(f).code << ": the real picture is kept";
    }
    // Every format the writer checks: what is kept is within the budget.
    for (Format f : {Format::ICO, Format::CUR, Format::BMP, Format::GIF, Format::PNG, Format::TIF,
                     Format::WMF, Format::JPG, Format::TGA, Format::PPM}) {
        for (const auto& [path, bytes] : Finds(f)) {
            const std::string name = "x." + std::string(Info(f).code);
            pictures::PictureFormat format = pictures::LibraryFormatForName(name);
            if (format == pictures::PictureFormat::Unknown)
                format = pictures::SniffPictureFormat(View(bytes));
            EXPECT_EQ(pictures::CheckPictureBudget(View(bytes), format),
                      pictures::BudgetRefusal::None)
                << Info(f).code << " " << path << " kept, " << bytes.size() << " bytes";
        }
    }
}

// What a scan left: every find's path and bytes, the counters and the rows.
struct Stored {
    std::map<std::string, Bytes> finds;
    std::vector<std::int32_t> counters;
    std::vector<std::string> rows;
    bool operator==(const Stored&) const = default;
};

// Checking pictures in memory before they are stored keeps and names exactly the finds that
// checking the stored files does, refused ones between them included.
TEST_F(HostileScan, TheCheckFromMemoryStoresWhatTheFileCheckStores) {
    Bytes container = testing::Padding(300);
    for (const char* real : {"detectors/picture.gif", "detectors/picture.png", "detectors/picture.jpg",
                             "detectors/picture.tga", "detectors/picture.ppm", "scan/bitmap-8bit.bmp",
                             "scan/icon-two.ico", "scan/cursor.cur"}) {
        const Bytes bytes = HostileFixture(real);
        container += bytes.substr(0, bytes.size() / 2) + testing::Padding(300) + bytes + testing::Padding(300);
    }
    for (const auto& c : testing_support::hostile::HostileTable()) container += c.bytes + testing::Padding(300);
    container += HostileFixture("scan/bitmap-8bit.bmp").substr(14) + testing::Padding(300);  // a raw DIB
    const std::string input = Input("mixed.dll", container);
    auto scan = [&] {
        Scan(input);
        Stored out;
        for (const FormatInfo& info : kFormats) {
            for (const auto& [path, bytes] : Finds(info.format)) out.finds[std::string(info.code) + "/" + path] = bytes;
            out.counters.push_back(store.Counter(info.format));
        }
        for (const ResultRow& row : host.rows) out.rows.push_back(row.findName + " " + row.size);
        TearDownStore();
        return out;
    };
    const Stored fromFiles = scan();
    int inMemory = 0;
    host.isPictureBytes = [&](base::ByteView find, Format f) { return ++inMemory, win::IsPictureInMemory(find, f); };
    host.isPicture = [](const std::string& path) {
        ADD_FAILURE() << "stored file checked: " << path;
        return false;
    };
    const Stored fromMemory = scan();
    EXPECT_GT(inMemory, 10);
    EXPECT_GE(fromFiles.finds.size(), 8u);
    EXPECT_TRUE(fromMemory == fromFiles);
    EXPECT_EQ(fromMemory.rows, fromFiles.rows);
}

}  // namespace
}  // namespace scan
