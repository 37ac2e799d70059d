// Finds refused before the loader is asked: pictures stored plain whose bytes cannot fill a share
// of the pixels their header states, and finds shorter than the least picture of their format.

#include "scan/PictureFindCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "pictures/SizeTell.h"
#include "pictures/TiffKinds.h"
#include "scan/SignatureTable.h"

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

namespace scan::testing::leastpicture {
namespace {

base::ByteView View(const Bytes& b) { return base::ByteView(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()); }

// What the program's host can tell of the bytes without its loaders: a header that states a
// picture, or a TIFF directory of a kind not decoded.
bool HostTellsSomething(const Bytes& b, pictures::PictureFormat as) {
    const pictures::FindReader find(View(b), b.size());
    return pictures::OwnHeaderHolds(find, as) || (as == pictures::PictureFormat::Tiff && !pictures::TiffKindNotDecoded(View(b)).empty());
}

struct Shortest {
    const char* name;
    Format format;
    pictures::PictureFormat as;
    Bytes bytes;  // the fewest from which the host tells something along one way of the format
};

std::vector<Shortest> ShortestHeaders() {
    using P = pictures::PictureFormat;
    const Bytes png = Bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 29);
    const Bytes ihdrCrc = "\x90\x77\x53\xDE";  // of "IHDR" and the 13 bytes above
    return {
        {"GIF screen and an extension", Format::GIF, P::Gif, Bytes("GIF89a\x01\0\x01\0\0\0\0\x21\xF9\x04", 16)},
        {"GIF screen of two colours and an extension", Format::GIF, P::Gif,
         Bytes("GIF89a\x01\0\x01\0\x80\0\0\0\0\0\xFF\xFF\xFF\x21\xFE\x01", 22)},
        {"GIF screen and an image", Format::GIF, P::Gif, Bytes("GIF89a\x01\0\x01\0\0\0\0\x2C\0\0\0\0\x01\0\x01\0\0\x02", 24)},
        {"JPEG frame header at once", Format::JPG, P::Jpeg, Bytes("\xFF\xD8\xFF\xC0\0\x0B\x08\0\x01\0\x01\x01", 12)},
        {"JPEG empty application segment", Format::JPG, P::Jpeg,
         Bytes("\xFF\xD8\xFF\xE0\0\x02\xFF\xC0\0\x0B\x08\0\x01\0\x01\x01", 16)},
        {"JPEG JFIF segment", Format::JPG, P::Jpeg,
         Bytes("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0\xFF\xC0\0\x0B\x08\0\x01\0\x01\x01", 30)},
        {"TIFF kind not decoded", Format::TIF, P::Tiff, Bytes("II*\0\x08\0\0\0\x01\0\x03\x01\x03\0\x01\0\0\0\xFF\x7F", 20)},
        {"TIFF width and height", Format::TIF, P::Tiff,
         Bytes("MM\0*\0\0\0\x08\0\x02\x01\0\0\x03\0\0\0\x01\0\x01\0\0\x01\x01\0\x03\0\0\0\x01\0\x01\0\0", 34)},
        {"bitmap info header", Format::BMP, P::Bmp,
         Bytes("BM\0\0\0\0\0\0\0\0\0\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0", 34)},
        {"bitmap core header", Format::BMP, P::Bmp, Bytes("BM\0\0\0\0\0\0\0\0\0\0\0\0\x0C\0\0\0\x01\0\x01\0\x01\0\x18\0", 26)},
        {"PNG header chunk", Format::PNG, P::Png, png + ihdrCrc},
        {"placeable metafile", Format::WMF, P::Wmf, [] {
             Bytes h("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\x10\0\x10\0\xE8\x03\0\0\0\0", 20);
             std::uint16_t sum = 0;
             for (std::size_t i = 0; i < 20; i += 2) sum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(h[i]) | static_cast<std::uint8_t>(h[i + 1]) << 8);
             PutLe(h, 20, sum, 2);
             return h + Bytes("\x01\0\x09\0\0\x03\0\0\0\0\0\0\0\0\0\0\0\0", 18);
         }()},
        {"icon of one image", Format::ICO, P::Ico,
         Bytes("\0\0\x01\0\x01\0\x01\x01\0\0\x01\0\x20\0\x28\0\0\0\x16\0\0\0", 22) +
             Bytes("\x28\0\0\0\x01\0\0\0\x02\0\0\0\x01\0\x20\0", 16) + Bytes(24, '\0')},
        {"cursor of one image", Format::CUR, P::Ico,
         Bytes("\0\0\x02\0\x01\0\x01\x01\0\0\0\0\0\0\x28\0\0\0\x16\0\0\0", 22) +
             Bytes("\x28\0\0\0\x01\0\0\0\x02\0\0\0\x01\0\x20\0", 16) + Bytes(24, '\0')},
    };
}

// The floor is the fewest bytes along the cheapest way of each format: there the host tells
// something, one byte less it tells nothing, and no bytes shorter than the floor tell anything.
TEST(LeastPicture, IsTheFewestBytesFromWhichTheHostTellsAnything) {
    std::map<Format, std::size_t> cheapest;
    for (const Shortest& c : ShortestHeaders()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(IsCheckedPicture(c.format));
        EXPECT_TRUE(HostTellsSomething(c.bytes, c.as));
        EXPECT_FALSE(HostTellsSomething(c.bytes.substr(0, c.bytes.size() - 1), c.as));
        // GIF, JPEG and bitmaps: the floor of these first bytes is this way's.
        const bool byFirst = c.format == Format::JPG || c.format == Format::GIF || c.format == Format::BMP;
        EXPECT_EQ(LeastPicture(c.format, View(c.bytes).first(std::min<std::size_t>(kLeastPictureFirst, c.bytes.size()))),
                  byFirst ? c.bytes.size() : LeastPicture(c.format));
        auto [at, added] = cheapest.emplace(c.format, c.bytes.size());
        if (!added) at->second = std::min(at->second, c.bytes.size());
    }
    // The platform's icon reader may take an image of the 12-byte core header with a pixel and no
    // mask: icons and cursors keep that lower floor.
    const std::map<Format, std::size_t> loaderFloor = {{Format::ICO, 22 + 12 + 4}, {Format::CUR, 22 + 12 + 4}};
    for (const auto& [format, size] : cheapest) {
        const auto lower = loaderFloor.find(format);
        EXPECT_EQ(LeastPicture(format), lower == loaderFloor.end() ? size : lower->second) << Info(format).code;
    }
    EXPECT_EQ(LeastPicture(Format::PPM), 0u);
    EXPECT_EQ(LeastPicture(Format::TGA), 0u);
    EXPECT_EQ(LeastPicture(Format::PCX), 0u);

    // Bytes shorter than the floor, each the start of a shortest header with bytes changed at
    // random: the host tells nothing of any.
    std::mt19937 random(7);
    for (const Shortest& c : ShortestHeaders()) {
        for (int trial = 0; trial < 4000; ++trial) {
            Bytes b = c.bytes;
            const int changes = static_cast<int>(random() % 4);
            for (int k = 0; k < changes; ++k) b[random() % b.size()] = static_cast<char>(random() % 4 == 0 ? random() : random() % 3);
            b.resize(random() % b.size());
            if (b.size() >= LeastPicture(c.format, View(b).first(std::min<std::size_t>(kLeastPictureFirst, b.size())))) continue;
            ASSERT_FALSE(HostTellsSomething(b, c.as)) << c.name << ", " << b.size() << " bytes, trial " << trial;
        }
    }
}

// Two scans of generated files of tiny and not so tiny pieces of the checked formats: one with a
// host whose floor refuses the short finds unasked, one with a host without a floor whose check
// refuses the same finds. Their stores, rows and messages are the same, and the first asks the
// check of no find under its floor.
struct Engine {
    testing_support::TempDir dir;
    HeadlessHost host;
    Store store{dir.File("app")};
    ScanState state{host, store};
    Engine() {
        std::filesystem::create_directories(dir.File("app"));
        std::filesystem::create_directories(dir.File("in"));
    }
    // Every folder and file of the store, and the rows and messages, the temporary folder named alike.
    Bytes Scan(const Bytes& content) {
        const std::string path = dir.File("in/flood.bin");
        testing_support::WriteFile(path, content);
        EXPECT_TRUE(store.EnsureFormatFolders(host, state.texts));
        BuildSignatureTable(state);
        state.ScanIdle = false;
        ScanFile(state, path);
        state.ScanIdle = true;
        Bytes all;
        const std::filesystem::path root = dir.File("app");
        std::vector<std::string> entries;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
            const std::string name = std::filesystem::relative(e.path(), root).generic_string();
            entries.push_back(e.is_regular_file() ? name + " = " + testing_support::ReadFile(e.path().string()) : name + "/");
        }
        std::sort(entries.begin(), entries.end());
        for (const std::string& e : entries) all += e + "\n";
        for (const ResultRow& r : host.rows) all += r.file + "|" + r.type + "|" + r.size + "|" + r.findName + "\n";
        for (const std::string& m : host.messages) all += m + "\n";
        const std::string prefix = dir.File("");
        for (std::size_t at; (at = all.find(prefix)) != Bytes::npos;) all.replace(at, prefix.size(), "<dir>/");
        return all;
    }
};

const Bytes kStarts[] = {
        Bytes("\x89PNG\r\n\x1a\n", 8), "GIF89a", Bytes("\xFF\xD8\xFF\xE0", 4), Bytes("\xFF\xD8\xFF\xE1", 4), "BM",
        Bytes("\0\0\x01\0\x01\0", 6), Bytes("\0\0\x02\0\x01\0", 6), Bytes("II*\0", 4), Bytes("\xD7\xCD\xC6\x9A", 4),
        Bytes("\x28\0\0\0\x20\0\0\0\x40\0\0\0\x01\0\x08\0", 16),
};

// Pieces of the formats' starts, of one format a few in a row, each followed by a few random
// bytes and now and then an end of its format.
Bytes Flood(std::mt19937& random) {
    const Bytes ends[] = {Bytes("IEND\xAE\x42\x60\x82", 8), ";", Bytes("\xFF\xD9", 2), ""};
    Bytes out;
    while (out.size() < 24000) {
        const Bytes& start = kStarts[random() % std::size(kStarts)];
        const int run = 1 + static_cast<int>(random() % 6);  // of one format: most finds take the usual number
        for (int k = 0; k < run; ++k) {
            out += start;
            if (start[0] == '\xFF') out += Bytes(1, '\0') + Bytes(1, static_cast<char>(2 + random() % 40));
            const std::size_t filler = random() % 90;
            for (std::size_t i = 0; i < filler; ++i) out += static_cast<char>(random() % 3 == 0 ? random() : random() % 2);
            out += ends[random() % std::size(ends)];
        }
    }
    return out;
}

TEST(LeastPicture, FindsUnderTheFloorAreRefusedAsTheCheckRefusesThem) {
    int refusedUnderTheFloor = 0;
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 random(seed);
        // Odd seeds: one format's start every few bytes, then the ends of formats: tiny finds
        // alone. The last two: raw bitmap headers 4 and 5 bytes apart, whose pieces, written after
        // the file header made for them, are just over the floor.
        const Bytes& start =
            kStarts[seed > 8 ? std::size(kStarts) - 1 : seed / 2 % std::size(kStarts)];
        const Bytes content = seed % 2 == 0 && seed <= 8 ? Flood(random) : [&] {
            Bytes tiny;
            while (tiny.size() < 8000) {
                tiny += start + Bytes(seed > 8 ? seed - 5 : random() % 8, '\x01');
            }
            return tiny + Bytes("IEND\xAE\x42\x60\x82;\xFF\xD9", 11);
        }();
        Engine floor, check;
        floor.host.leastPicture = [](Format f, base::ByteView first) { return LeastPicture(f, first); };
        floor.host.isPictureBytes = [&](base::ByteView find, Format f) {
            EXPECT_GE(find.size(), LeastPicture(f, find.first(std::min<std::size_t>(kLeastPictureFirst, find.size()))))
                << Info(f).code << ", seed " << seed;
            return true;
        };
        check.host.isPictureBytes = [&](base::ByteView find, Format f) {
            const bool under = find.size() < LeastPicture(f, find.first(std::min<std::size_t>(kLeastPictureFirst, find.size())));
            refusedUnderTheFloor += under;
            return !under;
        };
        EXPECT_EQ(floor.Scan(content), check.Scan(content)) << "seed " << seed;
    }
    EXPECT_GT(refusedUnderTheFloor, 0);
}

// A GIF piece up to a trailer inside its screen is under the floor: refused before the writer,
// it is tried up to the next trailer as the writer's check tries it, and found there.
TEST(LeastPicture, AGifPieceUnderTheFloorIsTriedToTheNextTrailerAsTheCheckTriesIt) {
    const auto gif = [](std::size_t size, std::size_t firstTrailer) {
        Bytes g = "GIF89a" + Bytes(size - 9, '\x01') + Bytes("\0\0;", 3);
        g[10] = '\0';   // no colour table: the floor is 16 bytes
        g[192] = '\0';  // the trailer is searched from the first byte on
        if (firstTrailer != 0) g.replace(firstTrailer, 3, Bytes("\0\0;", 3));
        return g;
    };
    // A GIF kept, then one the check refuses, so that the next number is known before the writer.
    const Bytes pad(50, '\x02');
    const Bytes content = pad + gif(300, 0) + pad + gif(200, 0) + pad + gif(900, 6) + pad;
    Engine floor, check;
    floor.host.leastPicture = [](Format f, base::ByteView first) { return LeastPicture(f, first); };
    int under = 0;
    check.host.isPictureBytes = [&](base::ByteView find, Format f) {
        under +=
            find.size() <
            LeastPicture(f, find.first(std::min<std::size_t>(kLeastPictureFirst, find.size())));
        return find.size() >= 300;
    };
    floor.host.isPictureBytes = [](base::ByteView find, Format) { return find.size() >= 300; };
    const Bytes found = check.Scan(content);
    EXPECT_EQ(floor.Scan(content), found);
    EXPECT_EQ(under, 1);
    EXPECT_NE(found.find(gif(900, 6)), Bytes::npos);
}

}  // namespace
}  // namespace scan::testing::leastpicture
