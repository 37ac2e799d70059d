// Pictures as their usual writers make them (made by make-real-pictures.sh and
// make-picture-cases.sh before the tests run), scanned with the real picture check: each comes
// out of the scan whole, byte for byte, wherever it lies: as a file of its own, alone at an odd offset among random bytes, back to back with the
// other pictures of its format, and across the edge of the first block.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "../EngineFixture.h"
#include "scan/FindsWrittenBehind.h"
#include "scan/ScanLosses.h"
#include "scan/win/PictureCheck.h"

namespace scan {
namespace {

using testing::Bytes;

// The formats of the corpus, by the start of its files' names.
struct CorpusFormat {
    const char* prefix;
    Format format;
};
constexpr CorpusFormat kCorpusFormats[] = {
    {"gif", Format::GIF}, {"jpg", Format::JPG}, {"tif", Format::TIF}, {"bmp", Format::BMP},
    {"ico", Format::ICO}, {"cur", Format::CUR}, {"png", Format::PNG}, {"ppm", Format::PPM},
};

struct Picture {
    std::string name;
    Bytes bytes;
};

std::vector<Picture> PicturesOf(const CorpusFormat& f) {
    std::vector<Picture> out;
    // Those of the corpus, and those whose measure the engine's tests check.
    for (const char* folder : {KG_REAL_PICTURES, KG_PICTURE_CASES}) {
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(std::string(f.prefix) + "-", 0) == 0) {
                out.push_back({name, testing_support::ReadFile(e.path().string())});
            }
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Picture& a, const Picture& b) { return a.name < b.name; });
    return out;
}

// Random bytes, the same in every run.
const Bytes& Noise() {
    static const Bytes noise = [] {
        std::mt19937 random(62);
        Bytes b(kScanBlockSize + 1024 * 1024, '\0');
        for (char& c : b) c = static_cast<char>(random());
        return b;
    }();
    return noise;
}
Bytes NoiseOf(std::size_t n, std::size_t from = 0) { return Noise().substr(from, n); }

// The find's file of a picture: its bytes, then the line end the writer adds.
Bytes AsStored(const Bytes& picture) { return picture + "\r\n"; }

class RealPicturesScan : public testing::EngineFixture {
   protected:
    RealPicturesScan() {
        host.isPicture = [](const std::string& path) { return win::IsPictureFile(path); };
        host.isPictureBytes = [](base::ByteView find, Format f) {
            return win::IsPictureInMemory(find, f);
        };
        host.refusedByHead = win::IsRefusedByHead;
        host.pictureTooLarge = win::IsTooLargeToCheck;
        host.pictureFileTooLarge = win::IsTooLargeFileToCheck;
        host.pictureHeaderLooksWritten = win::HeaderLooksWrittenFor;
    }

    // Scans `content` with only `format` chosen; every picture of `placed` must be in the store
    // whole, once for each time it was placed, with nothing else of its format and nothing told.
    void ExpectWhole(Format format, const Bytes& content,
                     const std::vector<const Picture*>& placed) {
        state.options.ScanFormatFlags = FormatFlags::None().Set(format, true);
        Scan(Input("container.bin", content));
        FinishFindWrites(state);
        ReportScanLosses(state);
        std::map<Bytes, int> stored;
        std::string sizes;
        for (const auto& [path, bytes] : Finds(format)) {
            ++stored[bytes];
            sizes += " " + std::to_string(bytes.size());
        }
        for (const Picture* p : placed) {
            const auto it = stored.find(AsStored(p->bytes));
            if (it == stored.end() || it->second == 0) {
                ADD_FAILURE() << p->name << " (" << p->bytes.size()
                              << " bytes) is not in the store whole; the store holds finds of"
                              << (sizes.empty() ? " none" : sizes);
                continue;
            }
            --it->second;
        }
        for (const auto& [bytes, count] : stored) {
            EXPECT_EQ(count, 0) << "a find of " << bytes.size()
                                << " bytes that is no placed picture";
        }
        EXPECT_TRUE(host.messages.empty()) << host.messages[0];
        host.messages.clear();
        TearDownStore();
    }
};

class EachFormat : public RealPicturesScan, public ::testing::WithParamInterface<CorpusFormat> {};

TEST_P(EachFormat, EveryPictureIsKeptWholeWhereverItLies) {
    const CorpusFormat& f = GetParam();
    const std::vector<Picture> pictures = PicturesOf(f);
    ASSERT_FALSE(pictures.empty());
    Bytes backToBack = NoiseOf(333);
    std::vector<const Picture*> all;
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        {
            SCOPED_TRACE("a file of its own");
            ExpectWhole(f.format, p.bytes, {&p});
        }
        {
            SCOPED_TRACE("alone at offset 1,001 among random bytes");
            ExpectWhole(f.format, NoiseOf(1001) + p.bytes + NoiseOf(999, 5000), {&p});
        }
        {
            SCOPED_TRACE("across the edge of the first block");
            const std::size_t before =
                kScanBlockSize - std::min<std::size_t>(p.bytes.size() / 2, 1001) - 1;
            ExpectWhole(f.format, NoiseOf(before) + p.bytes + NoiseOf(4097, 7000), {&p});
        }
        backToBack += p.bytes;
        all.push_back(&p);
    }
    SCOPED_TRACE("back to back");
    ExpectWhole(f.format, backToBack + NoiseOf(777, 9000), all);
}

// A picture stored plain that the end of the file cuts, at an odd place and at the first
// block's edge, holding half, a thirtieth or a three-hundredth of its pixels: the piece keeps the
// loader's answer however little it holds (the image library loads such a PPM, the bitmap
// loader no such bitmap).
TEST_F(RealPicturesScan, APlainPictureTheFilesEndCutsKeepsTheLoadersAnswer) {
    struct Cut {
        const char* name;
        Format format;
        std::size_t header;
        bool loads;
    };
    for (const Cut& c : {Cut{"ppm-photo-800x600.ppm", Format::PPM, 15, true}, Cut{"bmp-netpbm.bmp", Format::BMP, 54, false}}) {
        const Bytes picture = testing_support::ReadFile(std::string(KG_REAL_PICTURES) + "/" + c.name);
        ASSERT_GT(picture.size(), 1000000u) << c.name;
        for (const double share : {0.5, 0.03, 0.003}) {
            const Bytes piece = picture.substr(0, c.header + static_cast<std::size_t>(static_cast<double>(picture.size() - c.header) * share));
            for (const std::size_t before : {std::size_t{1500001}, static_cast<std::size_t>(kScanBlockSize) - piece.size()}) {
                SCOPED_TRACE(std::string(c.name) + " share " + std::to_string(share) + " after " + std::to_string(before));
                state.options.ScanFormatFlags = FormatFlags::None().Set(c.format, true);
                Scan(Input("cut.bin", NoiseOf(before) + piece));
                FinishFindWrites(state);
                bool kept = false;
                for (const auto& [path, bytes] : Finds(c.format)) kept = kept || bytes.starts_with(piece);
                EXPECT_EQ(kept, c.loads);
                TearDownStore();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, EachFormat, ::testing::ValuesIn(kCorpusFormats),
                         [](const auto& info) { return std::string(info.param.prefix); });

}  // namespace
}  // namespace scan
