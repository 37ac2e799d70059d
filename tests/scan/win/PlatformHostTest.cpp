#include "scan/win/PlatformHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "pictures/HostilePictures.h"
#include "pictures/TiffKinds.h"
#include "pictures/win/GifFirstFrame.h"
#include "scan/PictureFindCheck.h"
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

// Small GIFs at the edges of what the image library reads: cut or damaged blocks, bytes past
// the trailer, images outside the screen, odd code sizes in a later frame.
std::vector<std::pair<std::string, std::string>> GifEdgeCases() {
    using namespace std::string_literals;
    // A 1x1 screen with two colours, an image of one pixel, a frame's control block.
    const std::string screen = "GIF89a\x01\0\x01\0\x80\0\0"s + "\0\0\0\xff\xff\xff"s;
    const std::string image = "\x2c\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0"s;
    const std::string control = "\x21\xf9\x04\0\0\0\0\0"s;
    const std::string two = screen + image + control + image;
    auto withScreen = [&](const std::string& size) {
        return screen.substr(0, 6) + size + screen.substr(10);
    };
    auto withImage = [&](std::size_t at, const std::string& bytes) {
        std::string changed = image;
        changed.replace(at, bytes.size(), bytes);
        return changed;
    };
    return {
        {"two frames", two + ";"},
        {"no trailer", two},
        {"ends after the first image", screen + image},
        {"cut in the second image", two.substr(0, two.size() - 3)},
        {"cut in an extension", screen + image + control.substr(0, 4)},
        {"sub-block past the end", screen + image + "\x21\xfe\x40" "ab\0;"s},
        {"unknown block between frames", screen + image + "\x99" + image + ";"},
        {"bytes after the trailer", two + ";XYZ"},
        {"a second file after the trailer", two + ";" + two + ";"},
        {"a broken block after the trailer", two + ";\x21\xfe\x40" "ab"},
        {"no logical screen", withScreen("\0\0\0\0"s) + image + ";"},
        {"image outside the screen", screen + withImage(1, "\x05\0"s) + ";"},
        {"later image outside the screen", two + withImage(3, "\x09\0"s) + ";"},
        {"later image of no size", two + withImage(5, "\0\0"s) + ";"},
        {"later code size of 12", two + withImage(10, "\x0c"s) + ";"},
        {"later code size of 0", two + withImage(10, "\0"s) + ";"},
        {"local palette only", screen.substr(0, 10) + "\0\0\0"s +
                                   withImage(9, "\x80"s).substr(0, 10) + "\0\0\0\xff\xff\xff"s +
                                   image.substr(10) + ";"},
        {"first image ends early", screen + image.substr(0, 11) + "\x01\x2c\0;"s},
    };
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
        cases.push_back({name + " cut near its end", *format, bytes.substr(0, bytes.size() * 9 / 10) + "\r\n"});
        cases.push_back({name + " as is", *format, bytes});
    };
    for (const auto& e : std::filesystem::recursive_directory_iterator(KG_FIXTURE_DIR)) {
        if (e.is_regular_file()) add(e.path().string(), testing_support::ReadFile(e.path().string()));
    }
    for (const auto& c : testing_support::hostile::HostileTable()) add(c.name, c.bytes);
    for (const auto& c : testing_support::hostile::LargeTable(640, 480)) add(c.name, c.bytes);
    for (const auto& [name, bytes] : GifEdgeCases()) add(name + ".gif", bytes);

    testing_support::TempDir dir;
    int loads = 0;
    int sure = 0;
    int refusedByHead = 0;
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const Case& c = cases[k];
        const std::string path = dir.File(std::to_string(k + 1) + "_x.dll." + std::string(Info(c.format).code));
        testing_support::WriteFile(path, c.bytes);
        const bool stored = IsPictureFile(path);
        const base::ByteView bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(IsPictureInMemory(bytes, c.format), stored) << c.name;
        // What the head refuses, the stored file's check refuses too.
        if (IsRefusedByHead(bytes.first(std::min<std::size_t>(bytes.size(), 64)), bytes.size(), c.format)) {
            EXPECT_FALSE(stored) << c.name;
            ++refusedByHead;
        }
        // A GIF that goes past the library must be one the library reads.
        if (c.format == Format::GIF && pictures::GifLibraryReadsForSure(bytes)) {
            EXPECT_TRUE(stored) << c.name;
            ++sure;
        }
        loads += stored;
    }
    // Both answers are seen many times over.
    EXPECT_GT(loads, 20);
    EXPECT_GT(static_cast<int>(cases.size()) - loads, 20);
    EXPECT_GE(sure, 20);
    EXPECT_GE(refusedByHead, 1);  // the plain GIFs whole, as stored and with bytes after them
}

// No find shorter than the least picture of its format loads, is told too large or of a kind
// not decoded (the host's three answers): the starts of every test picture, as they are and with
// the writer's line end, up to that floor (each different start once; past 40 bytes, one length
// in 29 and the last few).
TEST(PictureCheck, NothingShorterThanTheLeastPictureLoadsOrIsTold) {
    std::vector<std::pair<std::string, std::string>> pictures;  // name with its extension, bytes
    for (const auto& e : std::filesystem::recursive_directory_iterator(KG_FIXTURE_DIR)) {
        if (e.is_regular_file()) pictures.emplace_back(e.path().string(), testing_support::ReadFile(e.path().string()));
    }
    for (const auto& c : testing_support::hostile::HostileTable()) pictures.emplace_back(c.name, c.bytes);
    for (const auto& c : testing_support::hostile::LargeTable(640, 480)) pictures.emplace_back(c.name, c.bytes);
    for (const auto& [name, bytes] : GifEdgeCases()) pictures.emplace_back(name + ".gif", bytes);
    std::set<std::pair<Format, std::string>> asked;
    for (const auto& [name, bytes] : pictures) {
        std::string ext = std::filesystem::path(name).extension().string().substr(1);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
        const auto format = FormatFromCode(ext);
        if (!format || !Checked(*format)) continue;
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            for (const std::string& find : {bytes.substr(0, n), bytes.substr(0, n) + "\r\n"}) {
                const base::ByteView view(reinterpret_cast<const std::uint8_t*>(find.data()), find.size());
                const std::size_t least = LeastPicture(*format, view.first(std::min<std::size_t>(kLeastPictureFirst, view.size())));
                if (find.size() >= least || (n > 40 && n % 29 != 0 && n + 4 < least)) continue;
                if (!asked.emplace(*format, find).second) continue;
                EXPECT_FALSE(IsPictureInMemory(view, *format)) << name << ", " << find.size() << " bytes";
                EXPECT_FALSE(IsTooLargeToCheck(view, view.size(), *format)) << name << ", " << find.size() << " bytes";
                EXPECT_EQ(pictures::TiffKindNotDecoded(view), "") << name << ", " << find.size() << " bytes";
            }
            if (n > LeastPicture(*format, base::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), std::min<std::size_t>(6, bytes.size())))) break;
        }
    }
    EXPECT_FALSE(asked.empty());
}

// A picture refused for its size alone (its pixels, a frame, the decoder's bytes) is too large to
// check, in memory, by its head and as a stored file; a damaged or costly one is no picture.
TEST(PictureCheck, PicturesRefusedForTheirSizeAloneAreTooLarge) {
    namespace hostile = testing_support::hostile;
    std::string tgaRuns;
    for (int i = 0; i < 10; ++i) tgaRuns += "\xFF" + std::string("\x10\x20\x30", 3);
    const struct {
        const char* name;
        Format format;
        std::string bytes;
        bool tooLarge;
    } cases[] = {
        {"huge progressive JPEG", Format::JPG, hostile::Jpeg(8192, 8192, true, 10), true},
        {"JPEG of five full components", Format::JPG, hostile::Jpeg(4096, 3072, true, 10, 5), true},
        {"16-bit PNG", Format::PNG, hostile::Png(8192, 8192, 16, 6, 64), true},
        {"huge TGA", Format::TGA, hostile::Tga(8192, 8192, 10, 24, tgaRuns), true},
        {"huge run-length bitmap", Format::BMP, hostile::Bmp(8192, 8192, 8, 1, std::string("\0\x01", 2)), true},
        {"bytes that start like a huge bitmap", Format::BMP, "BM this is no bitmap at all", false},
        {"plain bitmap without room for its rows", Format::BMP, hostile::Bmp(8192, 8192, 24, 0, "short"), false},
        {"huge GIF screen", Format::GIF, hostile::Gif(65535, 65535, {{1, 1}}), true},
        {"icon of a huge frame", Format::ICO, hostile::IcoOf({hostile::DibHeader(8192, 16384, 32)}), false},
        {"a GIF signature among other bytes", Format::GIF,
         "GIF89a" + std::string(4, '\xFF') + std::string(3, '\0') + "and other words", false},
        {"JPEG of a thousand scans", Format::JPG, hostile::Jpeg(64, 64, true, 1000), false},
        {"PNG whose data cannot fill it", Format::PNG, hostile::Png(3000, 3000, 8, 6, 1000), false},
        {"picture", Format::JPG, testing_support::ReadFile(Fixture("../loader/redblue.jpg")), false},
        {"no picture", Format::JPG, testing_support::ReadFile(Fixture("../loader/broken.jpg")), false},
    };
    testing_support::TempDir dir;
    int n = 0;
    for (const auto& c : cases) {
        const base::ByteView bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(IsTooLargeToCheck(bytes, bytes.size(), c.format), c.tooLarge) << c.name;
        const std::string path = dir.File(std::to_string(++n) + "_x.dll." + std::string(Info(c.format).code));
        testing_support::WriteFile(path, c.bytes);
        EXPECT_EQ(IsTooLargeFileToCheck(path), c.tooLarge) << c.name;
        if (c.tooLarge) {
            EXPECT_FALSE(IsPictureFile(path)) << c.name;
        }
    }
    // Judged by its head alone: a TGA's header, and any find past the largest file checked whose
    // own header holds.
    const std::string tga = cases[3].bytes;
    ASSERT_EQ(std::string(cases[3].name), "huge TGA");
    const base::ByteView head(reinterpret_cast<const std::uint8_t*>(tga.data()), 18);
    EXPECT_TRUE(IsTooLargeToCheck(head, tga.size(), Format::TGA));
    const std::string bmp = hostile::Bmp(5000, 5000, 24, 0, "");
    const base::ByteView bmpHead(reinterpret_cast<const std::uint8_t*>(bmp.data()), 64);
    EXPECT_TRUE(IsTooLargeToCheck(bmpHead, std::uint64_t{81} << 20, Format::BMP));
    EXPECT_FALSE(IsTooLargeToCheck(head, std::uint64_t{81} << 20, Format::BMP));
    EXPECT_FALSE(IsTooLargeToCheck(bmpHead, 1000, Format::BMP));
}

// With its answers kept, the check gives a find asked again the loader's answer, never the
// answer of a find that differs from it by a byte, a cut, bytes after it or its format.
TEST(PictureCheck, KeptAnswersAreTheLoadersAnswers) {
    using testing_support::ReadFile;
    const std::string icon = ReadFile(Fixture("icon-8bit.ico"));
    const std::string bitmap = ReadFile(Fixture("bitmap-8bit.bmp"));
    const std::string png = ReadFile(std::string(KG_FIXTURE_DIR) + "/loader/interlaced.png");
    const std::string deep = ReadFile(std::string(KG_FIXTURE_DIR) + "/loader/deep.png");
    const std::string jpg = ReadFile(std::string(KG_FIXTURE_DIR) + "/loader/redblue.jpg");
    auto with = [](std::string bytes, std::size_t at, char value) {
        bytes.at(at) = value;
        return bytes;
    };
    const struct {
        const char* what;
        Format format;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"icon", Format::ICO, icon, true},
        {"icon as a JPEG", Format::JPG, icon, false},
        {"icon as a bitmap (the platform's loader goes by the bytes)", Format::BMP, icon, true},
        {"icon cut in its directory", Format::ICO, icon.substr(0, 30), false},
        {"icon of no images", Format::ICO, with(icon, 4, 0), false},
        {"icon with its line end", Format::ICO, icon + "\r\n", true},
        {"bitmap", Format::BMP, bitmap, true},
        {"bitmap without its mark", Format::BMP, with(bitmap, 1, 'N'), false},
        {"bitmap cut in its header", Format::BMP, bitmap.substr(0, 20), false},
        {"bitmap as an icon", Format::ICO, bitmap, false},
        {"PNG", Format::PNG, png, true},
        {"PNG without its signature", Format::PNG, with(png, 1, 'Q'), false},
        {"PNG as a TIFF", Format::TIF, png, false},
        {"PNG of 16-bit channels", Format::PNG, deep, true},
        {"PNG of 16-bit channels cut in its data", Format::PNG, deep.substr(0, deep.size() / 2), false},
        {"JPEG", Format::JPG, jpg, true},
        {"JPEG without its start", Format::JPG, with(jpg, 1, 0), false},
    };
    auto view = [](const std::string& bytes) {
        return base::ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    CheckedFinds checked;
    for (int pass = 0; pass < 2; ++pass) {  // the second pass asks every find again
        for (const auto& c : cases) {
            EXPECT_EQ(IsPictureInMemory(view(c.bytes), c.format), c.loads) << c.what;
            EXPECT_EQ(IsPictureInMemory(view(c.bytes), c.format, checked), c.loads) << c.what << ", pass " << pass;
        }
    }
}

TEST(PlatformHost, FreeSpaceOfAFolderAndNothingForAPathThatIsNone) {
    testing_support::TempDir dir;
    EXPECT_TRUE(FreeBytesOfFolder(dir.Path().string() + "\\").has_value());
    EXPECT_FALSE(FreeBytesOfFolder("Q:\\no\\such\\place\\").has_value());
    EXPECT_FALSE(FreeBytesOfFolder("").has_value());
}

}  // namespace
}  // namespace scan::win
