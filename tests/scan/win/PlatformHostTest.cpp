#include "scan/win/PlatformHost.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "scan/win/PictureCheck.h"

namespace scan::win {
namespace {

std::string Fixture(const std::string& name) { return std::string(KG_FIXTURE_DIR) + "/scan/" + name; }

TEST(PictureCheck, RealPicturesLoadAndBrokenOnesDoNot) {
    testing_support::TempDir dir;
    const std::string garbage = dir.File("1_x.dll.BMP");
    testing_support::WriteFile(garbage, "BM this is no bitmap at all");
    const std::string cut = dir.File("2_x.dll.ICO");
    testing_support::WriteFile(cut, testing_support::ReadFile(Fixture("icon-8bit.ico")).substr(0, 30));
    const struct {
        std::string path;
        bool loads;
    } cases[] = {
        {Fixture("bitmap-8bit.bmp"), true}, {Fixture("bitmap-24bit.bmp"), true}, {Fixture("icon-8bit.ico"), true},
        {garbage, false}, {cut, false}, {dir.File("missing.png"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPictureFile(c.path), c.loads) << c.path;
}

TEST(PlatformHost, FreeSpaceOfAFolderAndNothingForAPathThatIsNone) {
    testing_support::TempDir dir;
    EXPECT_TRUE(FreeBytesOfFolder(dir.Path().string() + "\\").has_value());
    EXPECT_FALSE(FreeBytesOfFolder("Q:\\no\\such\\place\\").has_value());
    EXPECT_FALSE(FreeBytesOfFolder("").has_value());
}

}  // namespace
}  // namespace scan::win
