// Every picture format the scan checks or keeps, in each size class (within the limits, past the
// pixel budget under 15 MiB, past 15 MiB), as a file of its own and inside other bytes at an odd
// offset, scanned with the real checks: each picture is in the store, or named at the end of the
// scan as a picture too large under its format. Never lost in silence.

#include <gtest/gtest.h>

#include <optional>

#include "../EngineFixture.h"
#include "SizePictures.h"
#include "pictures/PcxWriter.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/ScanLosses.h"
#include "scan/win/PictureCheck.h"

namespace scan {
namespace {

using testing::Bytes;
namespace sizes = testing_support::sizes;

// What the scan does with a placed picture.
enum class Outcome {
    Kept,           // in the store, nothing told
    Told,           // not saved: told as a picture too large to be checked
    KeptUnchecked,  // in the store, told as saved but not checked for being too large
};

class PictureSizesScan : public testing::EngineFixture {
protected:
    PictureSizesScan() {
        host.isPicture = [](const std::string& path) { return win::IsPictureFile(path); };
        host.isPictureBytes = [](base::ByteView find, Format f) { return win::IsPictureInMemory(find, f); };
        host.refusedByHead = win::IsRefusedByHead;
        host.pictureTooLarge = win::IsTooLargeToCheck;
        host.pictureFileTooLarge = win::IsTooLargeFileToCheck;
        host.pictureHeaderLooksWritten = win::HeaderLooksWrittenFor;
        host.reencodedPcxLength = [](base::ByteView candidate) -> std::optional<std::uint64_t> {
            const auto length = pictures::PcxReencodedLength(candidate);
            if (!length) return std::nullopt;
            return std::uint64_t{*length};
        };
    }

    // Scans `bytes` alone and at offset 1,001 among other bytes, and checks each against `bare`
    // and `embedded`.
    void ScanPlaced(Format format, const Bytes& bytes, Outcome bare, Outcome embedded) {
        for (const bool inside : {false, true}) {
            SCOPED_TRACE(inside ? "embedded at offset 1,001" : "bare");
            state.options.ScanFormatFlags = FormatFlags::None().Set(format, true);
            Scan(Input(inside ? "inside.dat" : "bare.dat", inside ? testing::Padding(1001) + bytes + testing::Padding(999) : bytes));
            FinishFindWrites(state);
            const std::size_t kept = Finds(format).size();
            ReportScanLosses(state);
            const std::string told = host.messages.empty() ? "" : host.messages[0];
            const std::string tooLarge = std::string(Info(format).code) + ": a picture too large to be checked";
            switch (inside ? embedded : bare) {
                case Outcome::Kept:
                    EXPECT_GE(kept, 1u);
                    EXPECT_EQ(told, "");
                    break;
                case Outcome::Told:
                    EXPECT_EQ(kept, 0u);
                    EXPECT_EQ(told, "Files found but not saved: 1\r" + tooLarge);
                    break;
                case Outcome::KeptUnchecked:
                    EXPECT_GE(kept, 1u);
                    EXPECT_EQ(told, "Files saved but not checked: 1\r" + tooLarge);
                    break;
            }
            host.messages.clear();
            TearDownStore();
        }
    }
};

Bytes Made(const std::string& name) { return testing_support::ReadFile(std::string(KG_SIZE_PICTURES) + "/" + name); }

using O = Outcome;

const Bytes kTiffTail("\x01\0\0\0\0\0\0\0", 8);

struct Row {
    const char* what;
    Format format;
    Bytes (*make)();
    Outcome bare;
    Outcome embedded;
};

// A cell a format cannot fill is named in a comment where its row would be. Budget: 12 Mi pixels.
const Row kRows[] = {
    {"BMP 200 x 150", Format::BMP, [] { return Made("bmp-within.bmp"); }, O::Kept, O::Kept},
    {"BMP 5,000 x 5,000 bilevel, 3 MB", Format::BMP, [] { return sizes::BilevelBmp(5000); }, O::Told, O::Told},
    {"BMP 2,400 x 2,400 24-bit, 17 MB", Format::BMP, [] { return Made("bmp-large.bmp"); }, O::Told, O::Told},
    {"JPG 200 x 150", Format::JPG, [] { return Made("jpg-within.jpg"); }, O::Kept, O::Kept},
    // Photos are checked at a reduced scale up to 128 Mi pixels; one stating more is told.
    {"JPG 4,200 x 4,200 flat, 200 KB", Format::JPG, [] { return Made("jpg-budget.jpg"); }, O::Kept, O::Kept},
    {"JPG 5,472 x 3,648 photo", Format::JPG, [] { return Made("jpg-photo20.jpg"); }, O::Kept, O::Kept},
    {"JPG 5,472 x 3,648 progressive photo", Format::JPG, [] { return Made("jpg-photo20-progressive.jpg"); },
     O::Kept, O::Kept},
    {"JPG 8,688 x 5,792 photo", Format::JPG, [] { return Made("jpg-photo50.jpg"); }, O::Kept, O::Kept},
    {"JPG stating 16,384 x 8,193", Format::JPG, [] { return sizes::JpegStating(Made("jpg-within.jpg"), 16384, 8193); },
     O::Told, O::Told},
    // Bare, a JPEG is the whole file; inside others, its end marker lies past the window.
    {"JPG 3,000 x 3,000 noise, 26 MB", Format::JPG, [] { return Made("jpg-large.jpg"); }, O::Kept, O::Told},
    {"PNG 200 x 150", Format::PNG, [] { return Made("png-within.png"); }, O::Kept, O::Kept},
    // Its data is too short to fill it by the budget's rule, and its header states the pixels.
    {"PNG 4,200 x 4,200 flat, 2 KB", Format::PNG, [] { return Made("png-budget.png"); }, O::Told, O::Told},
    {"PNG 2,600 x 2,600 noise, 20 MB", Format::PNG, [] { return Made("png-large.png"); }, O::Told, O::Told},
    {"GIF 200 x 150", Format::GIF, [] { return Made("gif-within.gif"); }, O::Kept, O::Kept},
    {"GIF 4,200 x 4,200 flat, 30 KB", Format::GIF, [] { return sizes::Gif(4200, 4200, 4200, 4200, false); }, O::Told,
     O::Told},
    {"GIF 1 x 1 on a 65,535 x 65,535 screen", Format::GIF, [] { return sizes::Gif(65535, 65535, 1, 1, false); },
     O::Told, O::Told},
    // Noise of 8 bits takes GIF's coding past 15 MiB only past the pixel budget too.
    {"GIF 4,600 x 4,600 noise, 29 MB", Format::GIF, [] { return sizes::Gif(4600, 4600, 4600, 4600, true); },
     O::Told, O::Told},
    // The detector ends a TIFF at a run of five zeros after its directory with a 1 three bytes
    // before it, which ImageMagick's TIFFs do not hold: each is followed by such a tail.
    {"TIF 200 x 150", Format::TIF, [] { return Made("tif-within.tif") + kTiffTail; }, O::Kept, O::Kept},
    {"TIF 4,200 x 4,200 LZW, 100 KB", Format::TIF, [] { return Made("tif-budget.tif") + kTiffTail; }, O::Told,
     O::Told},
    // Its directory after the data: bare, the whole file; inside others, past the window.
    {"TIF 2,600 x 2,600 plain, 20 MB", Format::TIF, [] { return Made("tif-large.tif") + kTiffTail; }, O::Kept,
     O::Told},
    // TGA (found uncompressed, 3 or 4 bytes a pixel) and PPM (3 bytes a sample of 255) past the
    // pixel budget are past 37 MB: no such picture under 15 MiB.
    {"TGA 200 x 150", Format::TGA, [] { return Made("tga-within.tga"); }, O::Kept, O::Kept},
    {"TGA 2,400 x 2,400, 17 MB", Format::TGA, [] { return Made("tga-large.tga"); }, O::Kept, O::Kept},
    {"TGA 4,096 x 4,096, 48 MB", Format::TGA, [] { return Made("tga-budget.tga"); }, O::Told, O::Told},
    {"PPM 200 x 150", Format::PPM, [] { return Made("ppm-within.ppm"); }, O::Kept, O::Kept},
    {"PPM 2,400 x 2,400, 17 MB", Format::PPM, [] { return Made("ppm-large.ppm"); }, O::Kept, O::Kept},
    {"PPM 4,096 x 4,096, 48 MB", Format::PPM, [] { return Made("ppm-budget.ppm"); }, O::Told, O::Told},
    // PCX is kept without the check; one past the budget is told so.
    {"PCX 200 x 150", Format::PCX, [] { return Made("pcx-within.pcx"); }, O::Kept, O::Kept},
    {"PCX 5,000 x 5,000 flat, 800 KB", Format::PCX, [] { return sizes::Pcx8(5000, 5000, false); },
     O::KeptUnchecked, O::KeptUnchecked},
    {"PCX 65,536 x 65,536, 1 KB", Format::PCX, [] { return sizes::Pcx8(65536, 65536, false, 2); },
     O::KeptUnchecked, O::KeptUnchecked},
    // Its pixel data goes on past the 2 MB the detector decodes.
    {"PCX 2,600 x 2,600 24-bit noise, 25 MB", Format::PCX, [] { return Made("pcx-large.pcx"); }, O::Told, O::Told},
    {"PCX 4,300 x 4,000 8-bit noise, 17 MB", Format::PCX, [] { return sizes::Pcx8(4300, 4000, true); }, O::Told,
     O::Told},
    // An icon's entries state at most 256 x 256: none past the budget. An icon file past 15 MiB is
    // told. A single image past 10,000 bytes is kept when it starts as readers want it.
    {"ICO 48 x 48", Format::ICO, [] { return sizes::IconFile(1, 48, 1); }, O::Kept, O::Kept},
    {"ICO one 256 x 256, 200 KB", Format::ICO, [] { return sizes::IconFile(1, 256, 1); }, O::Kept, O::Kept},
    // Images past the first 2 MB are taken when they start as readers want them.
    {"ICO 64 of 256 x 256, 13 MB", Format::ICO, [] { return sizes::IconFile(1, 256, 64); }, O::Kept, O::Kept},
    {"ICO 90 of 256 x 256, 18 MB", Format::ICO, [] { return sizes::IconFile(1, 256, 90); }, O::Told, O::Told},
    // Cursors are found at 32 x 32 only: no larger cell.
    {"CUR 32 x 32", Format::CUR, [] { return sizes::IconFile(2, 32, 1); }, O::Kept, O::Kept},
    {"WMF 100 x 80 twips", Format::WMF, [] { return sizes::Wmf(100, 80, 1440); }, O::Kept, O::Kept},
    {"WMF 30,000 inches square", Format::WMF, [] { return sizes::Wmf(30000, 30000, 1); }, O::Told, O::Told},
    {"WMF with 16 MB of records", Format::WMF, [] { return sizes::Wmf(100, 80, 1440, 16u << 20); }, O::Told,
     O::Told},
    // More records than the check plays: told as too large (kept, for EMF, which is not checked).
    {"WMF of 300,000 records", Format::WMF, [] { return sizes::Wmf(100, 80, 1440, 0, 300000); }, O::Told, O::Told},
    // EMF and IFF are kept without the check: past the budget, told so; EMF has no length limit.
    {"EMF 1 inch square", Format::EMF, [] { return sizes::Emf(2540, 2540); }, O::Kept, O::Kept},
    {"EMF 10,000 pixels square", Format::EMF, [] { return sizes::Emf(264584, 264584); }, O::KeptUnchecked,
     O::KeptUnchecked},
    {"EMF with 16 MB of records", Format::EMF, [] { return sizes::Emf(2540, 2540, 16u << 20); }, O::Kept, O::Kept},
    {"EMF of 300,000 records", Format::EMF, [] { return sizes::Emf(2540, 2540, 0, 300000); }, O::KeptUnchecked,
     O::KeptUnchecked},
    {"IFF 64 x 64", Format::IFF, [] { return sizes::Ilbm(64, 64, 1); }, O::Kept, O::Kept},
    {"IFF 5,000 x 5,000 one plane, 3 MB", Format::IFF, [] { return sizes::Ilbm(5000, 5000, 1); },
     O::KeptUnchecked, O::KeptUnchecked},
    // Past the detector's 7 MB, within the budget.
    {"IFF 3,000 x 3,000 eight planes, 9 MB", Format::IFF, [] { return sizes::Ilbm(3000, 3000, 8); }, O::Told,
     O::Told},
    {"IFF 4,000 x 4,000 eight planes, 16 MB", Format::IFF, [] { return sizes::Ilbm(4000, 4000, 8); }, O::Told,
     O::Told},
};

class EachSize : public PictureSizesScan, public ::testing::WithParamInterface<Row> {};

TEST_P(EachSize, IsKeptOrToldUnderItsFormat) {
    const Row& row = GetParam();
    ScanPlaced(row.format, row.make(), row.bare, row.embedded);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EachSize, ::testing::ValuesIn(kRows), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// Pictures too large in one scan are counted one each: each is told once, however many ends
// its detector tries (a GIF refused up to its trailer is tried again up to the next one).
TEST_F(PictureSizesScan, GifsTooLargeAreCountedOnceEach) {
    const Bytes gif = sizes::Gif(4600, 4600, 4600, 4600, true);
    state.options.ScanFormatFlags = FormatFlags::None().Set(Format::GIF, true);
    Scan(Input("bare.gif", gif));
    Scan(Input("inside.dat", testing::Padding(1001) + gif + testing::Padding(999)));
    Scan(Input("flat.dat", testing::Padding(1001) + sizes::Gif(4200, 4200, 4200, 4200, false) + testing::Padding(99) +
                               Bytes("\0;", 2) + testing::Padding(99)));
    FinishFindWrites(state);
    ReportScanLosses(state);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], "Files found but not saved: 3\rGIF: a picture too large to be checked");
}

}  // namespace
}  // namespace scan
