#include "scan/win/PlatformHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "TempDir.h"
#include "pictures/HostilePictures.h"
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

// Formats whose finds the writer loads as pictures.
bool Checked(Format f) {
    switch (f) {
        case Format::ICO: case Format::CUR: case Format::BMP: case Format::GIF: case Format::PNG:
        case Format::TIF: case Format::WMF: case Format::JPG: case Format::TGA: case Format::PPM:
            return true;
        default:
            return false;
    }
}

// The check from memory and the check of the stored file agree: on every test picture as the
// writer stores it (with its line end), whole and cut short, and on every crafted costly picture
// and a few large ones that load.
TEST(PictureCheck, FromMemoryAgreesWithTheStoredFile) {
    struct Case {
        std::string name;
        Format format;
        std::string bytes;
    };
    std::vector<Case> cases;
    auto add = [&](const std::string& name, const std::string& bytes) {
        std::string ext = std::filesystem::path(name).extension().string().substr(1);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
        const auto format = FormatFromCode(ext);
        if (!format || !Checked(*format)) return;
        cases.push_back({name, *format, bytes + "\r\n"});
        cases.push_back({name + " cut short", *format, bytes.substr(0, bytes.size() / 2) + "\r\n"});
        cases.push_back({name + " as is", *format, bytes});
    };
    for (const auto& e : std::filesystem::recursive_directory_iterator(KG_FIXTURE_DIR)) {
        if (e.is_regular_file()) add(e.path().string(), testing_support::ReadFile(e.path().string()));
    }
    for (const auto& c : testing_support::hostile::HostileTable()) add(c.name, c.bytes);
    for (const auto& c : testing_support::hostile::LargeTable(640, 480)) add(c.name, c.bytes);

    testing_support::TempDir dir;
    int loads = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const std::string path = dir.File(std::to_string(k + 1) + "_x.dll." + std::string(Info(c.format).code));
        testing_support::WriteFile(path, c.bytes);
        const bool stored = IsPictureFile(path);
        const base::ByteView bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(IsPictureInMemory(bytes, c.format), stored) << c.name;
        loads += stored;
    }
    // Both answers are seen many times over.
    EXPECT_GT(loads, 20);
    EXPECT_GT(static_cast<int>(cases.size()) - loads, 20);
}

TEST(PlatformHost, FreeSpaceOfAFolderAndNothingForAPathThatIsNone) {
    testing_support::TempDir dir;
    EXPECT_TRUE(FreeBytesOfFolder(dir.Path().string() + "\\").has_value());
    EXPECT_FALSE(FreeBytesOfFolder("Q:\\no\\such\\place\\").has_value());
    EXPECT_FALSE(FreeBytesOfFolder("").has_value());
}

}  // namespace
}  // namespace scan::win
