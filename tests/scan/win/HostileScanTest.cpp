// A scan with the real picture check over a file that holds every crafted costly picture: it
// ends normally, keeps the real pictures beside them and keeps no picture over the budget.

#include <gtest/gtest.h>

#include "../EngineFixture.h"
#include "pictures/HostilePictures.h"
#include "pictures/PictureHeaderCheck.h"
#include "scan/win/PictureCheck.h"

namespace scan {
namespace {

using testing::Bytes;

Bytes Fixture(const std::string& name) {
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
    Bytes container = testing::Filler(300);
    for (const auto& c : testing_support::hostile::HostileTable())
        container += c.bytes + testing::Filler(300);
    for (const char* real : {"detectors/picture.gif", "detectors/picture.png",
                             "detectors/picture.jpg", "scan/bitmap-24bit.bmp"}) {
        container += Fixture(real) + testing::Filler(300);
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

}  // namespace
}  // namespace scan
