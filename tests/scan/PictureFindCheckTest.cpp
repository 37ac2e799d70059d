// Pictures stored plain whose bytes cannot fill a share of the pixels their header states are
// refused before the loader is asked.

#include "scan/PictureFindCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "EngineFixture.h"

namespace scan::testing::plainfill {
namespace {

Bytes Le(std::uint64_t v, int width) {
    Bytes b;
    PutLe(b, 0, v, width);
    return b;
}
Bytes TgaHead(int type, int width, int height, int depth, int idLength = 0, int mapEntries = 0) {
    return Bytes(1, static_cast<char>(idLength)) + Bytes(1, mapEntries ? '\1' : '\0') + Bytes(1, static_cast<char>(type)) +
           Le(0, 2) + Le(static_cast<std::uint64_t>(mapEntries), 2) + Bytes(1, mapEntries ? '\x18' : '\0') + Le(0, 4) +
           Le(static_cast<std::uint64_t>(width), 2) + Le(static_cast<std::uint64_t>(height), 2) +
           Bytes(1, static_cast<char>(depth)) + Bytes(1, '\0');
}

struct Case {
    const char* name;
    Format format;
    Bytes head;
    std::uint64_t size;  // of the whole find
    bool refused;
};

// 100 x 100 pictures of 3 bytes a pixel state 30,000 bytes: 1,875 of them fill a sixteenth.
TEST(PlainPictureFill, APieceIsRefusedWhenItsBytesCannotFillASixteenthOfItsPixels) {
    const Bytes ppm = "P6\n100 100\n255\n";  // 15 bytes
    const Case cases[] = {
        {"PPM whole", Format::PPM, ppm, 15 + 30000, false},
        {"PPM a sixteenth", Format::PPM, ppm, 15 + 1875, false},
        {"PPM less", Format::PPM, ppm, 15 + 1874, true},
        {"PPM header alone", Format::PPM, ppm, 15, true},
        {"PPM with a comment, 16-bit samples", Format::PPM, "P6 # by hand\n100\t100\n65535\n", 27 + 3749, true},
        {"PPM 16-bit, a sixteenth", Format::PPM, "P6 # by hand\n100\t100\n65535\n", 27 + 3750, false},
        {"PGM", Format::PPM, "P5\n100 100\n255\n", 15 + 624, true},
        {"PBM", Format::PPM, "P4\n100 100\n", 11 + 80, true},
        {"PPM header cut", Format::PPM, "P6\n100 100", 12, false},
        {"PPM samples as text", Format::PPM, "P3\n100 100\n255\n", 15, false},
        {"TGA whole", Format::TGA, TgaHead(2, 100, 100, 24), 18 + 30000, false},
        {"TGA less", Format::TGA, TgaHead(2, 100, 100, 24), 18 + 1874, true},
        {"TGA after its id and colour map", Format::TGA, TgaHead(1, 100, 100, 8, 10, 256), 18 + 10 + 768 + 625, false},
        {"TGA colour map, less", Format::TGA, TgaHead(1, 100, 100, 8, 10, 256), 18 + 10 + 768 + 624, true},
        {"TGA run-length coded", Format::TGA, TgaHead(10, 100, 100, 24), 18 + 10, false},
        {"not a plain format", Format::JPG, ppm, 15, false},
        {"a bitmap", Format::BMP, "BM" + Bytes(52, '\0'), 54, false},
    };
    for (const Case& c : cases) {
        const base::ByteView head(reinterpret_cast<const std::uint8_t*>(c.head.data()), c.head.size());
        EXPECT_EQ(CannotFillPlainPicture(head, c.size, c.format), c.refused) << c.name;
    }
}

class PlainPictureFlood : public EngineFixture {};

// PPM headers every 256 bytes, each stating a picture to the end of the file, then a whole PPM
// and a piece the file's end cuts: no piece that cannot fill a sixteenth of its picture reaches
// the loader but the one at the end of the file, and the whole one and that one are kept.
TEST_F(PlainPictureFlood, PiecesThatCannotFillTheirPicturesNeverReachTheLoader) {
    constexpr std::size_t kFlood = 65536;
    const Bytes whole = "P6\n40 30\n255\n" + Bytes(40 * 30 * 3, '\x81');
    const Bytes cut = "P6\n1000 20\n255\n" + Bytes(100, '\x82');  // of 60,000 bytes of pixels
    const std::size_t size = kFlood + whole.size() + cut.size();
    Bytes content;
    for (std::size_t at = 0; at < kFlood; at += 256) {
        Bytes h = "P6\n" + std::to_string((size - at) / 3) + " 1\n255\n";
        h.resize(256, '\x80');
        content += h;
    }
    content += whole + cut;
    struct Asked {
        Bytes head;
        std::uint64_t bytes = 0;
        std::uint64_t stated = 0;  // bytes of pixels
    };
    std::vector<Asked> asked;
    host.isPictureBytes = [&](base::ByteView find, Format f) {
        if (f == Format::PPM) {
            const Bytes text(find.begin(), find.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(find.size(), 24)));
            asked.push_back({text, find.size(), 3 * std::stoull(text.substr(3)) * std::stoull(text.substr(text.find(' ') + 1))});
        }
        return true;
    };
    state.options.ScanFormatFlags = FormatFlags::None().Set(Format::PPM, true);
    Scan(Input("flood.bin", content));
    bool askedCut = false;
    for (const Asked& a : asked) {
        if (a.head.starts_with(cut.substr(0, 12))) {
            askedCut = true;
            continue;
        }
        EXPECT_GE(a.bytes * kPlainFillShare, a.stated) << "a find of " << a.bytes << " bytes stating " << a.stated << " was loaded";
    }
    EXPECT_TRUE(askedCut);
    bool keptWhole = false, keptCut = false;
    for (const auto& [name, find] : Finds(Format::PPM)) {
        keptWhole = keptWhole || find == whole + "\r\n";
        keptCut = keptCut || find.starts_with(cut);
    }
    EXPECT_TRUE(keptWhole);
    EXPECT_TRUE(keptCut);
}

}  // namespace
}  // namespace scan::testing::plainfill
