// Floods of one signature row: its start repeated every k bytes, the lengths and offsets of each
// pointing to the file's end, to one shared place, back at itself or to absurd values, then real
// pictures and a song. The store stays within the bound of FindBound.h and each picture and the
// song after the flood is found whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "scan/FindBound.h"
#include "scan/ScanState.h"
#include "scan/SignatureTable.h"

namespace scan::testing::floods {
namespace {

using testing::Bytes;
using testing::EngineFixture;
using testing::Padding;
using testing::PutLe;

enum class Target { End, Shared, Loop, Absurd };
constexpr std::uint32_t kAbsurd = 0x7FFFFFF0;

Bytes Le32(std::int64_t v) {
    Bytes b;
    PutLe(b, 0, static_cast<std::uint64_t>(std::clamp<std::int64_t>(v, 0, 0xFFFFFFFF)), 4);
    return b;
}
Bytes Be32(std::int64_t v) {
    const Bytes le = Le32(v);
    return Bytes(le.rbegin(), le.rend());
}
Bytes Le16(int v) {
    Bytes b;
    PutLe(b, 0, static_cast<std::uint64_t>(v), 2);
    return b;
}
Bytes Dib(int width, int height, int bits, std::int64_t sizeImage) {
    return Le32(40) + Le32(width) + Le32(height) + Le16(1) + Le16(bits) + Le32(0) + Le32(sizeImage) + Bytes(16, '\0');
}

// The start of a file of the row's format whose lengths reach `rel` bytes from its first; with
// no rule for the row, its signature alone.
Bytes Header(const SignatureRow& row, std::int64_t rel, std::size_t k) {
    const std::string_view name = row.name;
    const Bytes sig(row.pattern);
    if (name == "TIF") {
        const int fields[][4] = {{256, 3, 1, 1}, {257, 3, 1, 1}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 1},
                                 {273, 4, 1, 110}, {278, 3, 1, 1}};
        Bytes d = Le16(8);
        for (const auto& f : fields) d += Le16(f[0]) + Le16(f[1]) + Le32(f[2]) + Le32(f[3]);
        d += Le16(279) + Le16(4) + Le32(1) + Le32(std::max<std::int64_t>(1, rel - 110)) + Le32(0);
        return sig + Le32(8) + d;
    }
    if (name == "BMP" && sig == "BM") return sig + Le32(rel) + Le32(0) + Le32(54) + Dib(1, 1, 24, 4);
    if (name == "BMP") return Dib(32, 32, 8, rel);
    if (name == "ICO" && sig.size() == 8) return Dib(32, 64, 8, rel);  // a raw icon image
    if (name == "GIF") {  // a first sub-block of k - 1 bytes lands on the next header's
        return sig + Le16(100) + Le16(100) + Bytes(3, '\0') + "\x2C" + Bytes(4, '\0') + Le16(100) + Le16(100) +
               Bytes(1, '\0') + "\x08" + Bytes(1, static_cast<char>(std::min<std::size_t>(255, k - 1)));
    }
    if (name == "PNG") {
        return "\x89PNG\r\n\x1A\n" + Be32(13) + "IHDR" + Be32(1) + Be32(1) + Bytes("\x08\0\0\0\0", 5) + Bytes(4, '\0') +
               Be32(rel - 45) + "IDAT";
    }
    if (name == "JPG") {
        const Bytes app = Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
        const std::int64_t n = std::clamp<std::int64_t>(rel - 22, 2, 65535);
        return app + "\xFF\xE1" + static_cast<char>(n >> 8) + static_cast<char>(n & 0xFF);
    }
    if (name == "PCX") {
        const int w = static_cast<int>(std::clamp<std::int64_t>(rel, 1, 32767));
        Bytes h = Bytes("\x0A\x05\x01\x08", 4) + Le16(0) + Le16(0) + Le16(w - 1) + Le16(0) + Le16(96) + Le16(96);
        h.resize(128, '\0');
        h[65] = 1;
        PutLe(h, 66, static_cast<std::uint64_t>(w + w % 2), 2);
        PutLe(h, 68, 1, 2);
        return h;
    }
    if (name == "MP3" && sig.starts_with("ID3")) {
        const std::int64_t size = std::clamp<std::int64_t>(rel - 10, 0, (1 << 28) - 1);
        return sig + Bytes(1, '\0') + static_cast<char>((size >> 21) & 127) + static_cast<char>((size >> 14) & 127) +
               static_cast<char>((size >> 7) & 127) + static_cast<char>(size & 127);
    }
    if (name == "WAV") return sig + Le32(rel - 8) + "WAVEfmt ";
    return sig;
}

// `size` bytes of the row's headers every `k` bytes (at least its signature's length apart).
Bytes Flood(const SignatureRow& row, std::size_t k, Target target, std::size_t size) {
    const char fill = row.name == "GIF" ? '\xFF' : '\x80';
    const std::int64_t shared = static_cast<std::int64_t>(size) - 4096;
    Bytes out;
    const std::size_t step = std::max(k, row.pattern.size());
    for (std::size_t at = 0; at + step <= size; at += step) {
        const auto pos = static_cast<std::int64_t>(at);
        const std::int64_t rel = target == Target::End      ? static_cast<std::int64_t>(size) - pos
                                 : target == Target::Shared ? shared - pos
                                 : target == Target::Loop   ? static_cast<std::int64_t>(step)
                                                            : kAbsurd;
        Bytes h = Header(row, rel, step);
        h.resize(step, fill);  // cut to the spacing, or filled to it
        out += h;
    }
    out.resize(size, fill);
    return out;
}

Bytes Read(const std::string& path) {
    Bytes b = testing_support::ReadFile(path);
    EXPECT_FALSE(b.empty()) << path;
    return b;
}

// Small whole pictures written field by field.
const Bytes kJpeg = Bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20) +
                    "\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00" + Bytes(300, '\x41') + "\xFF\xD9";
const Bytes kPng = "\x89PNG\r\n\x1A\n" + Be32(13) + "IHDR" + Be32(1) + Be32(1) + Bytes("\x08\0\0\0\0", 5) +
                   Bytes(4, '\0') + Be32(20) + "IDAT" + Bytes(24, '\x33') + Be32(0) + "IEND\xAE\x42\x60\x82";
const Bytes kGif = Bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                         "\x02\x02\x44\x01\x00\x3B",
                         29);

// A picture measured by a chain of blocks (GIF's sub-blocks, PNG's chunks), and the places in it
// where a block's length is read: a chain that lands on one follows the picture's own to its end.
struct Chained {
    Bytes bytes;
    std::vector<std::size_t> links;
};

Bytes Letters(std::mt19937& rng, std::size_t n) {
    Bytes b;
    for (std::size_t i = 0; i < n; ++i) b += static_cast<char>('a' + rng() % 26);
    return b;
}

// An image of 1 by 1 pixel without a colour table, and its code size.
const Bytes kGifImage("\x2C\0\0\0\0\x01\0\x01\0\0\x02", 11);
const Bytes kPngHead = "\x89PNG\r\n\x1A\n" + Be32(13) + "IHDR" + Be32(1) + Be32(1) +
                       Bytes("\x08\0\0\0\0", 5) + Bytes(4, '\0');

Chained GifWithBlocks(std::mt19937& rng, bool is89) {
    Chained g{Bytes(is89 ? "GIF89a" : "GIF87a") + Le16(1) + Le16(1) + Bytes(3, '\0') + kGifImage,
              {}};
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) {
        g.links.push_back(g.bytes.size());
        const std::size_t size = 1 + rng() % 60;
        g.bytes += static_cast<char>(size) + Letters(rng, size);
    }
    g.links.push_back(g.bytes.size());
    g.bytes += Bytes("\0\x3B", 2);
    return g;
}

Chained PngWithChunks(std::mt19937& rng) {
    Chained p{kPngHead, {}};
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) {
        p.links.push_back(p.bytes.size());
        const std::size_t size = rng() % 80;
        p.bytes += Be32(static_cast<std::int64_t>(size)) + (n == 1 ? "IDAT" : "tEXt") +
                   Letters(rng, size + 4);
    }
    p.links.push_back(p.bytes.size());
    p.bytes += Be32(0) + "IEND\xAE\x42\x60\x82";
    return p;
}

// A header of the picture's format whose chain of blocks runs on through the bytes after it into
// the picture, which follows it at once, and lands on one of its links: so the header's chain
// ends where the picture ends.
Bytes HeaderJoining(std::mt19937& rng, bool png, const Chained& picture) {
    Bytes b = png ? kPngHead : Bytes("GIF87a") + Le16(1) + Le16(1) + Bytes(3, '\0') + kGifImage;
    for (int n = static_cast<int>(rng() % 5); n > 0; --n) {
        const std::size_t size = 1 + rng() % 255;
        b += png ? Be32(static_cast<std::int64_t>(size)) + "tEXt" + Letters(rng, size + 4)
                 : static_cast<char>(size) + Letters(rng, size);
    }
    // The block that crosses into the picture: `before` bytes of it lie before the picture.
    std::vector<std::size_t> reached;
    for (std::size_t link : picture.links) {
        if (png || link < 255) reached.push_back(link);
    }
    const std::size_t link = reached[rng() % reached.size()];
    const std::size_t before = rng() % (png ? 200 : 255 - link);
    b += png ? Be32(static_cast<std::int64_t>(before + link - 4)) + "tEXt"
             : Bytes(1, static_cast<char>(before + link));
    return b + Letters(rng, before);
}

class FloodTest : public EngineFixture {
protected:
    // The real pictures and the song that follow each flood, in that order.
    std::vector<std::pair<Format, Bytes>> Tail() {
        const std::string fixtures = std::string(KG_FIXTURE_DIR) + "/scan/";
        return {{Format::ICO, Read(fixtures + "icon-8bit.ico")},
                {Format::BMP, Read(fixtures + "bitmap-8bit.bmp")},
                {Format::CUR, Read(fixtures + "cursor.cur")},
                {Format::PCX, Read(std::string(KG_PCX_PICTURES) + "/pal-70x46.pcx")},
                {Format::MP3, Read(std::string(KG_SONGS) + "/found-cbr80-44k-v1.mp3")}};
    }
    // The same with the small pictures of the formats a file may be taken whole for.
    std::vector<std::pair<Format, Bytes>> TailWithSmallPictures() {
        auto tail = Tail();
        tail.insert(tail.begin(), {{Format::JPG, kJpeg}, {Format::PNG, kPng}, {Format::GIF, kGif}});
        return tail;
    }

    // Bytes in the store; whether `bytes` is one find of `f` (the writer's line end after it).
    std::uint64_t Stored() const {
        std::uint64_t total = 0;
        for (const FormatInfo& info : kFormats) {
            for (const auto& [name, find] : Finds(info.format)) total += find.size();
        }
        return total;
    }
    bool FoundWhole(Format f, const Bytes& bytes) const {
        for (const auto& [name, find] : Finds(f)) {
            if (find == bytes + "\r\n" || find == bytes) return true;
            if (f == Format::MP3 && find.size() == bytes.size() && find.compare(0, bytes.size() - 2, bytes, 0, bytes.size() - 2) == 0)
                return true;  // the line end written over the song's last two bytes
        }
        return false;
    }
};

TEST_F(FloodTest, EveryRowsFloodKeepsTheStoreBoundAndThePicturesAfterItWhole) {
    constexpr std::size_t kFlood = 96 * 1024;
    const auto tail = Tail();
    const struct {
        std::size_t k;
        Target target;
        const char* what;
    } shapes[] = {{16, Target::Absurd, "every 16 bytes"},         {256, Target::End, "every 256 bytes, to the end"},
                  {256, Target::Shared, "every 256 bytes, to one place"}, {256, Target::Loop, "every 256 bytes, in a loop"},
                  {4096, Target::End, "every 4,096 bytes, to the end"}};
    for (const SignatureRow& row : AllSignatures()) {
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(row.name) + " " + Bytes(row.pattern).substr(0, 4) + ": " + shape.what);
            TearDownStore();
            Bytes file = Padding(100) + Flood(row, shape.k, shape.target, kFlood);
            for (const auto& [f, bytes] : tail) file += bytes;
            Scan(Input("flood.bin", file));
            const auto most = static_cast<std::uint64_t>(FindBound::kStoreTimes * static_cast<std::int64_t>(file.size()) +
                                                         FindBound::kStoreMore);
            EXPECT_LE(Stored(), most);
            for (const auto& [f, bytes] : tail) EXPECT_TRUE(FoundWhole(f, bytes)) << Info(f).code;
        }
    }
}

// A flood that starts at the file's first byte: a file that starts with a header of a format is
// taken whole, and the pictures after the flood are still found whole, those of that format too.
TEST_F(FloodTest, AFloodFromTheFilesFirstByteHidesNoPictureAfterIt) {
    constexpr std::size_t kFlood = 96 * 1024;
    const auto tail = TailWithSmallPictures();
    for (const SignatureRow& row : AllSignatures()) {
        const struct {
            std::size_t k;
            Target target;
        } shapes[] = {{16, Target::Absurd}, {256, Target::End}};
        for (const auto& [k, target] : shapes) {
            SCOPED_TRACE(std::string(row.name) + " " + Bytes(row.pattern).substr(0, 4) + " every " + std::to_string(k));
            TearDownStore();
            Bytes file = Flood(row, k, target, kFlood);
            for (const auto& [f, bytes] : tail) file += bytes;
            Scan(Input("flood.bin", file));
            for (const auto& [f, bytes] : tail) EXPECT_TRUE(FoundWhole(f, bytes)) << Info(f).code;
        }
    }
}

// A file that starts with a flood of headers is taken whole, and is the file itself: it takes
// none of the half its detector's pieces may fill. Here the pieces (a find of 256 bytes and the
// writer's share for each header) fill that half but for the whole file's bytes, and the whole
// picture of their format after them, 4 KiB of pixels, is still written.
TEST_F(FloodTest, AWholeFileLeavesItsDetectorsPiecesTheirShareOfTheBound) {
    constexpr std::size_t kFlood = 3 * 1024 * 1024;
    const int fields[][4] = {{256, 3, 1, 64}, {257, 3, 1, 64}, {258, 3, 1, 8},  {259, 3, 1, 1},
                             {262, 3, 1, 1},  {273, 4, 1, 110}, {278, 3, 1, 64}, {279, 4, 1, 4096}};
    Bytes tif = Bytes("II*\0", 4) + Le32(8) + Le16(8);
    for (const auto& f : fields) tif += Le16(f[0]) + Le16(f[1]) + Le32(f[2]) + Le32(f[3]);
    tif += Le32(0) + Bytes(4096, '\x5A');
    for (const SignatureRow& row : AllSignatures()) {
        if (row.name != "TIF") continue;
        TearDownStore();
        Scan(Input("flood.bin", Flood(row, 256, Target::Absurd, kFlood) + tif));
        EXPECT_TRUE(FoundWhole(Format::TIF, tif));
    }
}

// TIFF headers every 4 or 16 bytes, cut there, are pieces (each measured to the run of zero bytes
// after the TIFF's last entry, and cut at the next header) that fill their detector's half of the
// bound; a TIFF after them that its directories measure whole, and that no start of its format
// cuts, is a whole find: it takes none of that half and is written.
TEST_F(FloodTest, AWholeTiffAfterAFloodOfItsPiecesIsWritten) {
    constexpr std::size_t kFlood = 512 * 1024;
    const int fields[][4] = {{256, 3, 1, 64}, {257, 3, 1, 64}, {258, 3, 1, 8},  {259, 3, 1, 1}, {262, 3, 1, 1},
                             {273, 4, 1, 122}, {278, 3, 1, 64}, {279, 4, 1, 4096}, {284, 3, 1, 1}};
    Bytes tif = Bytes("II*\0", 4) + Le32(8) + Le16(9);
    for (const auto& f : fields) tif += Le16(f[0]) + Le16(f[1]) + Le32(f[2]) + Le32(f[3]);
    tif += Le32(0) + Bytes(4096, '\x5A');
    for (const SignatureRow& row : AllSignatures()) {
        if (row.name != "TIF") continue;
        for (const std::size_t k : {4, 16}) {
            SCOPED_TRACE(k);
            TearDownStore();
            Scan(Input("flood.bin", Flood(row, k, Target::Absurd, kFlood) + tif));
            EXPECT_TRUE(FoundWhole(Format::TIF, tif));
        }
    }
}

// Every row's signature alone, back to back, far past what the store takes of a detector's pieces:
// the finds not written take none of the file's bound, and the whole pictures after the flood,
// those of the flood's format too, are found whole.
TEST_F(FloodTest, TinyPiecesPastTheBoundLeaveRoomForTheWholePicturesAfterThem) {
    constexpr std::size_t kFlood = 256 * 1024;
    const auto tail = TailWithSmallPictures();
    for (const SignatureRow& row : AllSignatures()) {
        SCOPED_TRACE(std::string(row.name) + " " + Bytes(row.pattern).substr(0, 4));
        TearDownStore();
        Bytes file = Padding(100) + Flood(row, row.pattern.size(), Target::Absurd, kFlood);
        for (const auto& [f, bytes] : tail) file += bytes;
        Scan(Input("pieces.bin", file));
        const auto most = static_cast<std::uint64_t>(FindBound::kStoreTimes * static_cast<std::int64_t>(file.size()) +
                                                     FindBound::kStoreMore);
        EXPECT_LE(Stored(), most);
        for (const auto& [f, bytes] : tail) EXPECT_TRUE(FoundWhole(f, bytes)) << Info(f).code;
    }
}

// Random bytes, the first half of a picture, then the whole picture: the whole one is found.
TEST_F(FloodTest, AWholePictureAfterADamagedCopyOfItIsFoundWhole) {
    const struct {
        Format format;
        Bytes picture;
    } cases[] = {{Format::JPG, kJpeg},
                 {Format::PNG, kPng},
                 {Format::PCX, Read(std::string(KG_PCX_PICTURES) + "/pal-70x46.pcx")},
                 {Format::GIF, kGif}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Info(c.format).code);
        TearDownStore();
        Bytes file = Padding(777) + c.picture.substr(0, c.picture.size() / 2) + c.picture + Padding(333);
        Scan(Input("damaged.bin", file));
        EXPECT_TRUE(FoundWhole(c.format, c.picture));
    }
}

// A header whose chain of blocks runs into a whole picture of its format and ends with it holds
// nothing: the picture is found whole. A picture that holds another whole one of its format in
// its blocks, which ends before it, is found whole too.
TEST_F(FloodTest, AChainThatJoinsAWholePicturesChainDoesNotHideIt) {
    std::mt19937 rng(70);
    for (int round = 0; round < 60; ++round) {
        const bool png = round % 3 == 2;
        const Chained picture = png ? PngWithChunks(rng) : GifWithBlocks(rng, round % 3 == 1);
        // The last rounds across the edge of the scanner's blocks.
        const auto edge = static_cast<std::size_t>(kScanBlockSize);
        Bytes file = Padding(round < 54 ? 1 + rng() % 300 : edge - 100 - rng() % 1500);
        // One header or several back to back, the last one's chain joining the picture's.
        for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
            file += HeaderJoining(rng, png, picture);
        }
        file += picture.bytes + Padding(rng() % 100);
        SCOPED_TRACE("round " + std::to_string(round));
        TearDownStore();
        Scan(Input("joined.bin", file));
        EXPECT_TRUE(FoundWhole(png ? Format::PNG : Format::GIF, picture.bytes));
    }
    // A comment that holds a whole GIF, then the holder's own image and trailer.
    const Bytes holder = Bytes("GIF89a") + Le16(1) + Le16(1) + Bytes(3, '\0') + "\x21\xFE" +
                         static_cast<char>(kGif.size()) + kGif + Bytes(1, '\0') + kGifImage +
                         "\x02\x44\x01" + Bytes("\0\x3B", 2);
    TearDownStore();
    Scan(Input("holder.bin", Padding(99) + holder + Padding(99)));
    EXPECT_TRUE(FoundWhole(Format::GIF, holder));
}

}  // namespace
}  // namespace scan::testing::floods
