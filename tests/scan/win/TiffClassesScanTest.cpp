// TIFFs of each kind (made by make-tiff-classes.sh before the tests run), scanned with the real
// picture check: those the loader decodes are kept whole; the others are told once each, under
// TIF with the reason the loader refuses them.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../EngineFixture.h"
#include "pictures/TiffKinds.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/ScanLosses.h"
#include "scan/win/PictureCheck.h"

namespace scan {
namespace {

using testing::Bytes;

Bytes TiffClass(const std::string& name) {
    return testing_support::ReadFile(std::string(KG_TIFF_CLASSES) + "/" + name);
}

Bytes Noise(std::size_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes b(n, '\0');
    for (char& c : b) c = static_cast<char>(random());
    return b;
}

class TiffClassesScan : public testing::EngineFixture {
   protected:
    TiffClassesScan() {
        host.isPicture = [](const std::string& path) { return win::IsPictureFile(path); };
        host.isPictureBytes = [](base::ByteView find, Format f) { return win::IsPictureInMemory(find, f); };
        host.refusedByHead = win::IsRefusedByHead;
        host.pictureTooLarge = win::IsTooLargeToCheck;
        host.pictureFileTooLarge = win::IsTooLargeFileToCheck;
        host.pictureHeaderLooksWritten = win::HeaderLooksWrittenFor;
        host.kindNotDecoded = [](base::ByteView bytes, Format f) {
            return f == Format::TIF ? pictures::TiffKindNotDecoded(bytes) : std::string();
        };
        host.fileKindNotDecoded = win::StoredKindNotDecoded;
        state.options.ScanFormatFlags = FormatFlags::None().Set(Format::TIF, true);
    }
};

// Each kind, alone at an odd offset among random bytes: kept whole, or told once under TIF with
// what the loader cannot decode, checked in memory and as a stored file.
TEST_F(TiffClassesScan, EachKindIsKeptWholeOrToldWithItsReason) {
    const std::string told = "Files found but not saved: 1\rTIF: a picture of a kind the loader cannot decode (";
    const struct {
        const char* file;
        const char* reason;  // null: kept whole
    } cases[] = {
        {"jpeg-strips-rgb.tif", nullptr},
        {"jpeg-strips-ycbcr.tif", nullptr},
        {"jpeg-tiles-ycbcr.tif", nullptr},
        {"jpeg-strips-cmyk.tif", nullptr},
        {"planar16-lzw.tif", nullptr},
        {"planar16-none.tif", nullptr},
        {"lzw-one-strip.tif", nullptr},
        {"group4-pages.tif", nullptr},
        {"rgb16-zip.tif", nullptr},
        {"rgb16-none.tif", nullptr},
        {"rgba16.tif", nullptr},
        {"grey16.tif", nullptr},
        {"float32.tif", nullptr},
        {"rgb12.tif", "12 bits a sample"},
        {"grey2.tif", "2 bits a sample"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes tiff = TiffClass(c.file);
        ASSERT_FALSE(tiff.empty());
        for (const bool inMemory : {true, false}) {
            SCOPED_TRACE(inMemory ? "checked in memory" : "checked as a stored file");
            host.isPictureBytes = inMemory ? std::function<bool(base::ByteView, Format)>(
                                                 [](base::ByteView find, Format f) { return win::IsPictureInMemory(find, f); })
                                           : nullptr;
            Scan(Input("c.bin", Noise(1001, 1) + tiff + Noise(999, 2)));
            FinishFindWrites(state);
            ReportScanLosses(state);
            const auto finds = Finds(Format::TIF);
            if (c.reason) {
                EXPECT_TRUE(finds.empty());
                EXPECT_EQ(host.messages, std::vector<std::string>{told + c.reason + ")"});
            } else {
                ASSERT_EQ(finds.size(), 1u);
                EXPECT_TRUE(testing::SameBytes(finds.begin()->second, tiff + "\r\n"));
                EXPECT_TRUE(host.messages.empty()) << host.messages[0];
            }
            host.messages.clear();
            TearDownStore();
        }
    }
}

}  // namespace
}  // namespace scan
