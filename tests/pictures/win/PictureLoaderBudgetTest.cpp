// The loader refuses crafted pictures of every costly class before any decoder runs, and
// still loads pictures at the edge of the budget and real metafiles.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "base/RuntimeError.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "pictures/HostilePictures.h"
#include "LoaderHost.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/ThumbnailLoader.h"

namespace pictures {
namespace {

namespace hostile = testing_support::hostile;

class PictureLoaderBudget : public ::testing::Test {
   protected:
    PictureLoaderBudget() : host_("BudgetHost") {
    }
    forms::PictureBox& Box() { return host_.Box(); }
    std::string Write(const hostile::Crafted& c) {
        const std::string path = dir_.File(c.name);
        testing_support::WriteFile(path, c.bytes);
        return path;
    }

   private:
    testing::LoaderHost host_;
    testing_support::TempDir dir_;
};

TEST_F(PictureLoaderBudget, EveryCraftedClassDoesNotLoad) {
    for (const hostile::Crafted& c : hostile::HostileTable()) {
        try {
            LoadPictureFile(Write(c), Box());
            ADD_FAILURE() << c.name << " loaded";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrPictureLoad) << c.name;
        }
        EXPECT_TRUE(Box().Picture().IsEmpty()) << c.name;
    }
}

TEST_F(PictureLoaderBudget, LargePicturesWithinTheBudgetLoad) {
    for (const hostile::Crafted& c : hostile::LargeTable(1024, 1024)) {
        ASSERT_NO_THROW(LoadPictureFile(Write(c), Box())) << c.name;
        EXPECT_EQ(Box().Picture().WidthPixels(), 1024) << c.name;
        EXPECT_EQ(Box().Picture().HeightPixels(), 1024) << c.name;
    }
}

// A 12-megapixel progressive photo with full-resolution colour keeps every coefficient while it
// decodes: the viewer shows it and the scan's check keeps it.
TEST_F(PictureLoaderBudget, ProgressivePhotoWithFullColourLoads) {
    const std::string path = std::string(KG_FIXTURE_DIR) + "/loader/photo444.jpg";
    ASSERT_NO_THROW(LoadPictureFile(path, Box()));
    EXPECT_EQ(Box().Picture().WidthPixels(), 4096);
    EXPECT_EQ(Box().Picture().HeightPixels(), 3072);
    EXPECT_TRUE(LibraryFileLoadsWithASize(path));
    const hostile::Bytes bytes = testing_support::ReadFile(path);
    EXPECT_TRUE(BytesLoadWithASize(
        base::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), "find.JPG"));
}

// Photos past the pixel budget come in whole at the decoder's reduced scale, the largest within
// the budget, in the viewer and as a thumbnail: a gradient from orange at the top to navy at the
// bottom, and the scan's check keeps them.
TEST_F(PictureLoaderBudget, PhotosComeInWholeAtAReducedScale) {
    const struct {
        const char* name;
        int width, height;
    } photos[] = {{"jpg-photo20.jpg", 2736, 1824},
                  {"jpg-photo20-progressive.jpg", 2736, 1824},
                  {"jpg-photo50.jpg", 4344, 2896}};
    for (const auto& p : photos) {
        SCOPED_TRACE(p.name);
        const std::string path = std::string(KG_SIZE_PICTURES) + "/" + p.name;
        ASSERT_NO_THROW(LoadPictureFile(path, Box()));
        EXPECT_EQ(Box().Picture().WidthPixels(), p.width);
        EXPECT_EQ(Box().Picture().HeightPixels(), p.height);
        const long top = Box().Surface().Point(p.width / 2, 1);
        const long bottom = Box().Surface().Point(p.width / 2, p.height - 2);
        EXPECT_GT(GetRValue(top), 230);
        EXPECT_LT(GetBValue(top), 30);
        EXPECT_LT(GetRValue(bottom), 30);
        EXPECT_GT(GetBValue(bottom), 100);
        ThumbnailLoader thumbnails;
        ThumbnailPicture thumb;
        ASSERT_NO_THROW(thumb = thumbnails.Load(path, Box()));
        EXPECT_EQ(thumb.width, p.width);
        EXPECT_EQ(thumb.height, p.height);
        EXPECT_TRUE(LibraryFileLoadsWithASize(path));
    }
}

TEST_F(PictureLoaderBudget, EnhancedMetafileIsDrawnAtItsFrameSize) {
    ASSERT_NO_THROW(LoadPictureFile(std::string(KG_FIXTURE_DIR) + "/loader/red.emf", Box()));
    EXPECT_EQ(Box().Picture().WidthPixels(), 20);
    EXPECT_EQ(Box().Picture().HeightPixels(), 10);
    EXPECT_EQ(Box().Surface().Point(10, 5), 0x0000FF);
}

// The platform's metafile player indexes its object table with any index a record gives (under
// Wine it faults and waits for a debugger, so a regression hangs here until the test's timeout);
// the same records inside the table play.
TEST_F(PictureLoaderBudget, MetafileObjectPastItsTableIsRefusedBeforePlaying) {
    using hostile::L32;
    const std::pair<const char*, hostile::Bytes> refused[] = {
        {"brush.emf", hostile::EmfFarBrush()}, {"select.wmf", hostile::WmfFarSelect()}};
    for (const auto& [name, bytes] : refused) {
        try {
            LoadPictureBytes(
                base::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                name, Box());
            ADD_FAILURE() << name << " loaded";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrPictureLoad) << name;
        }
    }
    const hostile::Bytes played = hostile::Emf(
        hostile::EmfRecord(39, L32(1) + L32(0) + L32(0xFF) + L32(0)) +
            hostile::EmfRecord(37, L32(1)) + hostile::EmfRecord(37, L32(0x80000005)) +
            hostile::EmfRecord(40, L32(1)),
        529, 2);
    const hostile::Crafted c{"in-table.emf", played, BudgetRefusal::None};
    ASSERT_NO_THROW(LoadPictureFile(Write(c), Box()));
    EXPECT_EQ(Box().Picture().WidthPixels(), 20);
}

// Measuring the bytes answers as loading them into a box does, for every loader: each test
// file under its own name (whole and cut short) and every crafted and large picture.
TEST_F(PictureLoaderBudget, MeasuringBytesAgreesWithLoadingThemIntoABox) {
    std::vector<std::pair<std::string, std::string>> cases;
    for (const auto& e : std::filesystem::recursive_directory_iterator(KG_FIXTURE_DIR)) {
        if (!e.is_regular_file()) continue;
        const std::string bytes = testing_support::ReadFile(e.path().string());
        const std::string name = e.path().filename().string();
        cases.emplace_back(name, bytes);
        cases.emplace_back(name, bytes.substr(0, bytes.size() / 2));
        cases.emplace_back(name, bytes.substr(0, bytes.size() * 9 / 10));
    }
    for (const hostile::Crafted& c : hostile::HostileTable()) cases.emplace_back(c.name, c.bytes);
    for (const hostile::Crafted& c : hostile::LargeTable(640, 480)) cases.emplace_back(c.name, c.bytes);
    int loads = 0;
    for (const auto& [name, text] : cases) {
        const base::ByteView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
        bool boxed = false;
        try {
            LoadPictureBytes(bytes, name, Box());
            boxed = Box().Picture().WidthPixels() >= 1 && Box().Picture().HeightPixels() >= 1;
        } catch (const base::RuntimeError&) {
        }
        EXPECT_EQ(BytesLoadWithASize(bytes, name), boxed) << name << ", " << text.size() << " bytes";
        loads += boxed;
    }
    EXPECT_GT(loads, 40);
    EXPECT_GT(static_cast<int>(cases.size()) - loads, 40);
}

}  // namespace
}  // namespace pictures
