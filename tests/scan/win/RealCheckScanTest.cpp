// Scans with the real picture check: finds that the loader cannot read are dropped.

#include <gtest/gtest.h>

#include "../EngineFixture.h"
#include "scan/win/PictureCheck.h"

namespace scan {
namespace {

using testing::Bytes;

Bytes Fixture(const std::string& name) {
    return testing_support::ReadFile(std::string(KG_FIXTURE_DIR) + "/scan/" + name);
}

class RealCheckScan : public testing::EngineFixture {
protected:
    RealCheckScan() { host.isPicture = [](const std::string& path) { return win::IsPictureFile(path); }; }
};

TEST_F(RealCheckScan, ARawEightBitDibIsKeptOnceByOneOfItsTwoTries) {
    const Bytes dib = Fixture("bitmap-8bit.bmp").substr(14);
    Scan(Input("raw.dll", testing::Filler(300) + dib + testing::Filler(300)));
    const auto finds = Finds(Format::BMP);
    ASSERT_EQ(finds.size(), 1u);
    const Bytes& bmp = finds.begin()->second;
    // OffBits 1074 (the first try, when the loader takes it) or 1078 (the second).
    const Bytes offBits = bmp.substr(10, 4);
    EXPECT_TRUE(offBits == Bytes("\x32\x04\0\0", 4) || offBits == Bytes("\x36\x04\0\0", 4));
    EXPECT_EQ(store.Counter(Format::BMP), 1);
}

TEST_F(RealCheckScan, IconCursorAndBitmapFilesAreKept) {
    Scan(Input("mix.dll", testing::Filler(300) + Fixture("icon-two.ico") + testing::Filler(300) +
                              Fixture("cursor.cur") + testing::Filler(300) + Fixture("bitmap-24bit.bmp")));
    EXPECT_GE(Finds(Format::ICO).size(), 1u);
    EXPECT_GE(Finds(Format::CUR).size(), 1u);
    EXPECT_EQ(Finds(Format::BMP).size(), 1u);
}

}  // namespace
}  // namespace scan
