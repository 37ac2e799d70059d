// The picture loader's dispatch, each branch on a real file, and its failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "base/RuntimeError.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "pictures/AniReader.h"
#include "pictures/CraftedCursors.h"
#include "LoaderHost.h"
#include "pictures/win/AniReaderWin.h"
#include "pictures/win/FreeImagePicture.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/PictureLoaderLimits.h"
#include "pictures/win/PngGdiplus.h"

namespace pictures {
namespace {

// Loads small fixture pictures into a real picture box and checks the size, the pixel colours and
// the error numbers that come back. LoadPictureFile does the main work: it goes by the path's
// ending, fills the box or raises, and the tests then read the box's picture and surface. The
// tests named for the loader's inside call the library and GDI+ functions directly, because their
// own error numbers differ from the one LoadPictureFile gives. Byte-level checks patch or cut good
// files at known header offsets to show what is turned down. Colours are written with red in the
// low byte and blue in the third.
constexpr long kRed = 0x0000FF;
constexpr long kBlue = 0xFF0000;
constexpr long kWhite = 0xFFFFFF;

std::string Fixture(const std::string& name) { return std::string(KG_FIXTURE_DIR) + "/" + name; }

// GoogleTest builds a new fixture object for each test, so no picture carries over between tests.
// Within one test the cases share the same box, so what an earlier case loaded is still there when
// the next one starts.
class PictureLoaderTest : public ::testing::Test {
   protected:
    PictureLoaderTest() : host_("LoaderHost") {
    }
    forms::PictureBox& Box() { return host_.Box(); }
    long At(int x, int y) { return Box().Surface().Point(x, y); }

   private:
    testing::LoaderHost host_;
};

// Works on the path text alone, so none of these files needs to exist. No dot is required and case
// is ignored: "xgif" counts as gif, and "a.tiff" goes to the library through its last three
// letters, "iff". An ending without an entry, such as the "peg" of "a.jpeg", and a path shorter
// than three letters fall to the platform's loader.
TEST(PictureLoaderDispatch, ByTheLastThreeLetters) {
    struct Case {
        const char* path;
        PictureLoaderKind kind;
    };
    const Case cases[] = {
        {"a.tga", PictureLoaderKind::Library},
        {"a.IFF", PictureLoaderKind::Library},
        {"a.tiff", PictureLoaderKind::Library},
        {"xgif", PictureLoaderKind::Library},
        {"x.PnG", PictureLoaderKind::Png},
        {"a.bmp", PictureLoaderKind::Platform},
        {"a.wmf", PictureLoaderKind::Platform},
        {"a.jpeg", PictureLoaderKind::Platform},
        {"ab", PictureLoaderKind::Platform},
        {"a.ico", PictureLoaderKind::IconByCount},
        {"c:\\x\\a.Ani", PictureLoaderKind::AniFirstFrame},
    };
    for (const Case& c : cases) EXPECT_EQ(PictureLoaderFor(c.path), c.kind) << c.path;
}

TEST_F(PictureLoaderTest, EachFormatComesInAtItsOwnSize) {
    struct Case {
        const char* file;
        long top;
        long bottom;
    };
    // The two colours are those expected in the upper and lower half of a 16 x 16 picture. The
    // clear half of halfclear.png is expected white because the PNG branch draws transparency on
    // white.
    const Case cases[] = {
        {"loader/redblue.tga", kRed, kBlue},     {"loader/redblue.pcx", kRed, kBlue},
        {"loader/redblue.jpg", kRed, kBlue},     {"loader/redblue.tif", kRed, kBlue},
        {"loader/redblue.gif", kRed, kBlue},     {"loader/redblue.ppm", kRed, kBlue},
        {"loader/redblue.bmp", kRed, kBlue},     {"loader/redblack.iff", kRed, 0},
        {"loader/halfclear.png", kWhite, kBlue},
        {"loader/progressive.jpg", kRed, kBlue}, {"loader/deep.png", kRed, kBlue},
        {"loader/interlaced.png", kRed, kBlue},  {"loader/rle8.bmp", kRed, kBlue},
        // Four-colour JPEGs as print and scanners write them, drawn in their colours.
        {"loader/cmyk.jpg", kRed, kBlue},        {"loader/cmyk-jfif.jpg", kRed, kBlue},
        {"loader/ycck.jpg", kRed, kBlue},        {"loader/ycck-progressive.jpg", kRed, kBlue},
    };
    for (const Case& c : cases) {
        ASSERT_NO_THROW(LoadPictureFile(Fixture(c.file), Box())) << c.file;
        EXPECT_EQ(Box().Picture().WidthPixels(), 16) << c.file;
        EXPECT_EQ(Box().Picture().HeightPixels(), 16) << c.file;
        EXPECT_EQ(Box().PixelBounds().right - Box().PixelBounds().left, 16) << c.file;
        // JPEG is lossy: compare the strong channel only.
        const bool lossy = std::string(c.file).ends_with(".jpg");
        // Row 2 lies well inside the upper half and row 13 well inside the lower, away from the
        // edge between them at row 8, where JPEG blurs the colours.
        const long top = At(8, 2);
        const long bottom = At(8, 13);
        if (lossy) {
            // Red is the low byte and blue the third, hence the shift by 16. These checks ignore
            // the table's colours, so a .jpg row with other colours than red over blue would fail
            // here.
            EXPECT_GT(top & 0xFF, 0xE0) << c.file;
            EXPECT_GT((bottom >> 16) & 0xFF, 0xE0) << c.file;
        } else {
            EXPECT_EQ(top, c.top) << c.file;
            EXPECT_EQ(bottom, c.bottom) << c.file;
        }
    }
}

TEST_F(PictureLoaderTest, MetafileIsDrawnAtItsFrameSize) {
    ASSERT_NO_THROW(LoadPictureFile(Fixture("loader/red.wmf"), Box()));
    EXPECT_EQ(Box().Picture().WidthPixels(), 20);
    EXPECT_EQ(Box().Picture().HeightPixels(), 10);
    EXPECT_EQ(At(10, 5), kRed);
}

TEST_F(PictureLoaderTest, IconsGoByTheirImageCount) {
    ASSERT_NO_THROW(LoadPictureFile(Fixture("loader/one.ico"), Box()));
    EXPECT_EQ(Box().Picture().Type(), forms::PictureType::Icon)
        << "one image: the platform's loader";
    ASSERT_NO_THROW(LoadPictureFile(Fixture("ico/im-two-32-16.ico"), Box()));
    EXPECT_EQ(Box().Picture().Type(), forms::PictureType::Bitmap) << "two images: the library";
    EXPECT_EQ(Box().Picture().WidthPixels(), 32);
}

TEST_F(PictureLoaderTest, AnimatedCursorShowsItsFirstFrame) {
    ASSERT_NO_THROW(LoadPictureFile(Fixture("ani/three-frames.ani"), Box()));
    EXPECT_EQ(Box().Picture().WidthPixels(), 32);
    EXPECT_EQ(At(4, 4), kRed) << "the first frame is the red one";
}

TEST_F(PictureLoaderTest, CraftedCursorsGoToThePlatformOnlyWhenItReadsThemWhole) {
    testing_support::TempDir dir;
    // The counter gives each crafted cursor its own path: c1.ani, c2.ani and so on.
    int n = 0;
    for (const auto& c : testing_support::cursors::FrameListPlacements()) {
        const std::string path = dir.File("c" + std::to_string(++n) + ".ani");
        testing_support::WriteFile(path, std::string(c.file.begin(), c.file.end()));
        if (c.platformReads) {
            ASSERT_NO_THROW(LoadPictureFile(path, Box())) << c.what;
            EXPECT_EQ(Box().Picture().WidthPixels(), 32) << c.what;
            EXPECT_EQ(At(4, 4), kRed) << c.what << ": the first frame";
            continue;
        }
        try {
            LoadPictureFile(path, Box());
            ADD_FAILURE() << c.what;
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrPictureLoad) << c.what;
        }
        // An earlier cursor may have left its picture in the box, so this also shows that a
        // refused load clears it.
        EXPECT_TRUE(Box().Picture().IsEmpty()) << c.what;
    }
}

TEST(AniReaderWin, ReadsWhileYieldingToTheMessageLoop) {
    ConnectAniReaderToMessageLoop();
    EXPECT_EQ(ReadAniFile(Fixture("ani/three-frames.ani")), kAniReadOk);
    EXPECT_EQ(AniFrameCount, 3);
    // The yield function outlives this test, so it is reset here. The checks above are EXPECT and
    // not ASSERT, so a failed one still reaches this line.
    SetAniYield({});
}

TEST_F(PictureLoaderTest, FailuresGiveError99AndLeaveTheBoxEmpty) {
    testing_support::TempDir dir;
    testing_support::WriteFile(dir.File("text.ani"), "not a cursor at all");
    testing_support::WriteFile(dir.File("xgif"), "GIF89a");
    // The paths spread over several branches: .bmp is the platform's, .ani the cursor reader's,
    // xgif the library's and .png the PNG loader's. The xgif file holds a GIF signature and
    // nothing after it.
    const std::string cases[] = {
        Fixture("loader/missing.bmp"), Fixture("loader/broken.jpg"),
        dir.File("text.ani"),          dir.File("xgif"),
        Fixture("loader/missing.png"),
    };
    for (const std::string& path : cases) {
        // A good picture goes in first. Without it the box could be empty merely because nothing
        // had been loaded, and the checks below would prove nothing.
        LoadPictureFile(Fixture("loader/redblue.bmp"), Box());
        try {
            LoadPictureFile(path, Box());
            ADD_FAILURE() << path;
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrPictureLoad) << path;
        }
        EXPECT_TRUE(Box().Picture().IsEmpty()) << path;
        // At this point redblue.bmp would show red, so green means the old picture is gone from
        // the surface as well.
        EXPECT_EQ(At(2, 2), 0x00FF00) << path << ": only the background remains";
    }
}

// The same broken.jpg gives kErrPictureLoad through LoadPictureFile but kErrInvalidPicture here,
// so callers of the inner functions must expect other numbers. A path that is absent altogether is
// no error and gives an empty picture.
TEST(PictureLoaderInside, LibraryAndGdiplusErrors) {
    try {
        (void)LoadPictureFI(Fixture("loader/broken.jpg"));
        ADD_FAILURE();
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrInvalidPicture);
    }
    EXPECT_THROW((void)LoadPictureFI(std::string("x.unknownformat")), base::RuntimeError);
    EXPECT_TRUE(LoadPictureFI(std::nullopt).IsEmpty());

    // Both start at -1, so the 16 x 16 checked at the end must have been written by
    // LoadPictureGdip.
    long w = -1, h = -1;
    const std::string missing = Fixture("loader/missing.png");
    try {
        (void)LoadPictureGdip(missing, w, h);
        ADD_FAILURE();
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.Number(), kErrGdiplusLoad);
        EXPECT_EQ(e.Source(), "GDI+ Module");
        EXPECT_EQ(e.Description(), "Error loading picture " + missing);
    }
    const forms::Picture png = LoadPictureGdip(Fixture("loader/halfclear.png"), w, h);
    EXPECT_EQ(w, 16) << "the own size is written back";
    EXPECT_EQ(h, 16);
}

// The source is 16 x 16. In the first call 50.0 acts as a percentage, giving 8 x 8; in the second
// 32 is a width in pixels, and the height, not given, follows it to 32.
TEST(PictureLoaderInside, LibraryResizesOnRequest) {
    long format = 0;
    const forms::Picture half =
        LoadPictureFI(Fixture("loader/redblue.tga"), 50.0, {}, true, 0, &format);
    EXPECT_EQ(format, 17);
    EXPECT_EQ(half.WidthPixels(), 8);
    EXPECT_EQ(half.HeightPixels(), 8);
    const forms::Picture wide = LoadPictureFI(Fixture("loader/redblue.tga"), 32L);
    EXPECT_EQ(wide.WidthPixels(), 32);
    EXPECT_EQ(wide.HeightPixels(), 32);
}

// Converting char to an unsigned byte keeps the bit pattern, so values above 0x7F, such as a PNG's
// first byte 0x89, survive.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(PictureLoaderLimits, OffsetsThePlatformLoaderWouldFollow) {
    const std::vector<std::uint8_t> bmp = Bytes(testing_support::ReadFile(Fixture("loader/redblue.bmp")));
    const std::vector<std::uint8_t> ico = Bytes(testing_support::ReadFile(Fixture("loader/one.ico")));
    // The untouched files must pass first; only then does a refusal below come from the patched
    // byte.
    EXPECT_TRUE(PlatformBytesSafe(bmp));
    EXPECT_TRUE(PlatformBytesSafe(ico));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        std::size_t at;
        std::uint8_t value;
    };
    // Header fields are little-endian, so one byte is enough. 0x40 at 11 puts the bitmap's bits at
    // 16384 or beyond, 0x40 at 22 claims 64 rows where there are 16, and 0xFF at 46 claims at
    // least 255 colours of 4 bytes. In the icon's directory entry, 14 starts the image's length
    // and 18 its offset.
    const Case cases[] = {
        {"bitmap bits offset past the end", bmp, 11, 0x40},
        {"bitmap taller than its data", bmp, 22, 0x40},
        {"bitmap depth 7", bmp, 28, 7},
        {"bitmap colour table past the end", bmp, 46, 0xFF},
        {"icon image past the end", ico, 19, 0x40},
        {"icon image too small", ico, 14, 8},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bad = c.file;
        bad[c.at] = c.value;
        // The length's second byte has to go too: a length of 0x0468 with only its low byte set to
        // 8 would still read 0x0408, or 1032 bytes.
        if (c.at == 14) bad[15] = 0;
        EXPECT_FALSE(PlatformBytesSafe(bad)) << c.name;
    }
    // Takes each length short of the whole file, the empty one included.
    for (std::size_t n = 0; n < bmp.size(); ++n) {
        EXPECT_FALSE(BitmapDataFits(std::vector<std::uint8_t>(bmp.begin(), bmp.begin() + n))) << n;
    }
}

// A PNG read from memory loads exactly when its file does, at every length it may be cut to:
// cut inside a chunk after the image data it is refused before GDI+ walks past its bytes.
TEST_F(PictureLoaderTest, CutPngFromMemoryAnswersAsItsFile) {
    const std::string png = testing_support::ReadFile(Fixture("detectors/picture.png"));
    testing_support::TempDir dir;
    const std::string path = dir.File("cut.png");
    int loads = 0;
    // The last two lengths go past the end: the whole file followed by one and then two line ends.
    for (std::size_t n = 1; n <= png.size() + 2; ++n) {
        const std::string cut = n <= png.size() ? png.substr(0, n) : png + std::string(n - png.size(), '\n');
        testing_support::WriteFile(path, cut);
        bool fromFile = true;
        try {
            LoadPictureFile(path, Box());
        } catch (const base::RuntimeError&) {
            fromFile = false;
        }
        bool fromMemory = true;
        try {
            LoadPictureBytes(Bytes(cut), "cut.png", Box());
        } catch (const base::RuntimeError&) {
            fromMemory = false;
        }
        // Compares the two answers with each other, not with a fixed result, so a cut that GDI+
        // accepts from a file has to load from memory too.
        EXPECT_EQ(fromMemory, fromFile) << n << " bytes";
        loads += fromFile;
    }
    EXPECT_GT(loads, 2) << "the whole picture, with bytes after it";
    const std::vector<std::uint8_t> whole = Bytes(png);
    EXPECT_TRUE(PngChunksFit(whole));
    // The end chunk takes 12 bytes: length, name and check value of 4 each. With 5 cut off, 7
    // remain, too few for the 8 of length and name, and such a stub is let through.
    EXPECT_TRUE(PngChunksFit(Bytes(png.substr(0, png.size() - 5)))) << "the end chunk's header cut";
    EXPECT_FALSE(PngChunksFit(Bytes(png.substr(0, 320)))) << "cut in a text chunk";
    std::vector<std::uint8_t> huge = whole;
    // Offset 33 is the signature's 8 bytes plus the header chunk's 25. PNG lengths are big-endian,
    // so this is the highest byte of the next chunk's length.
    huge[33] = 0x7F;  // the chunk after the header claims 2 GB
    EXPECT_FALSE(PngChunksFit(huge));
    // Bytes without the PNG signature pass, since the check has no chunks to judge in them.
    EXPECT_TRUE(PngChunksFit(Bytes("BM not a PNG")));
}

TEST_F(PictureLoaderTest, HugeClaimedSizeIsRefusedBeforeDecoding) {
    testing_support::TempDir dir;
    std::string bmp = testing_support::ReadFile(Fixture("loader/redblue.bmp"));
    // The fields are 4 bytes, little-endian; their upper two are already 0 from the 16 x 16
    // original, so each reads 0xEA60. The file stays tiny while claiming 3.6 billion pixels.
    bmp[18] = '\x60';  // width 60000
    bmp[19] = '\xEA';
    bmp[22] = '\x60';  // height 60000
    bmp[23] = '\xEA';
    testing_support::WriteFile(dir.File("huge.bmp"), bmp);
    EXPECT_THROW(LoadPictureFile(dir.File("huge.bmp"), Box()), base::RuntimeError);
    EXPECT_TRUE(Box().Picture().IsEmpty());
    // The opposite case: an honest header whose pixel data stops halfway.
    const std::string full = testing_support::ReadFile(Fixture("loader/redblue.bmp"));
    testing_support::WriteFile(dir.File("cut.bmp"), full.substr(0, full.size() / 2));
    EXPECT_THROW(LoadPictureFile(dir.File("cut.bmp"), Box()), base::RuntimeError);
}

// The picture's size comes first, then the space. 200 x 100 into 100 x 100 is halved to 100 x 50,
// and the 50 rows left over are split, 25 above and 25 below. The tall picture gets the same
// margins left and right.
TEST(PictureLoaderInside, KeepRatioCentresThePicture) {
    const RECT wide = KeepRatioRect(200, 100, 100, 100);
    EXPECT_EQ(wide.left, 0);
    EXPECT_EQ(wide.top, 25);
    EXPECT_EQ(wide.bottom, 75);
    const RECT tall = KeepRatioRect(100, 200, 100, 100);
    EXPECT_EQ(tall.left, 25);
    EXPECT_EQ(tall.right, 75);
}

}  // namespace
}  // namespace pictures
