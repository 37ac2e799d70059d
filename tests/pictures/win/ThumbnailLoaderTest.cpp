// The thumbnail loader gives each picture exactly as the general loader does, keeps the picture
// budget in front of every decoder, and reads GIF first images itself only on the plain path.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BitmapFile.h"
#include "DibSurface.h"
#include "LoaderHost.h"
#include "PngBytes.h"
#include "TempDir.h"
#include "base/RuntimeError.h"
#include "forms/Form.h"
#include "forms/PictureBox.h"
#include "pictures/CraftedCursors.h"
#include "pictures/HostilePictures.h"
#include "pictures/win/FreeImagePicture.h"
#include "pictures/win/GifFirstFrame.h"
#include "pictures/win/PictureLoader.h"
#include "pictures/win/PngOnWhite.h"
#include "pictures/win/ThumbnailLoader.h"

namespace pictures {
namespace {

namespace hostile = testing_support::hostile;

std::string Fixture(const std::string& name) { return std::string(KG_FIXTURE_DIR) + "/" + name; }

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The picture's pixels as 32-bit rows, with its size in front.
std::vector<std::uint32_t> Pixels(const forms::Picture& picture) {
    const int w = picture.WidthPixels(), h = picture.HeightPixels();
    std::vector<std::uint32_t> out{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h)};
    if (picture.IsEmpty() || w <= 0 || h <= 0) return out;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(w) * h);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, picture.Bitmap(), 0, static_cast<UINT>(h), bits.data(), &info,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// A 24-bit bitmap file of w x h (top row first when `topDown`) with a pattern in every pixel.
std::string Bmp(int w, int h, bool topDown = false) {
    return testing_support::BitmapFile24(
        w, h,
        [](int x, int y) {
            return testing_support::Bgr{static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(x ^ y),
                                        static_cast<std::uint8_t>(y * 5)};
        },
        topDown);
}

// An uncompressed bitmap file of `bits` a pixel (1, 4, 8 with a colour table of `colours`
// entries, all the depth allows for 0, or 32 with a table of `colours` entries that is never
// drawn), w x h, with a pattern in every pixel.
std::string DepthBmp(int w, int h, int bits, std::uint32_t colours = 0, bool topDown = false) {
    const int stride = (w * bits + 31) / 32 * 4;
    const std::uint32_t table = bits <= 8 ? (colours ? colours : 1u << bits) : colours;
    const std::uint32_t offBits = 14 + 40 + table * 4;
    std::string out(offBits + static_cast<std::size_t>(stride) * h, '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<std::uint32_t>(out.size()), 4);
    put(10, offBits, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(topDown ? -h : h), 4);
    put(26, 1, 2);
    put(28, static_cast<std::uint32_t>(bits), 2);
    put(46, colours, 4);
    for (std::uint32_t i = 0; i < table; ++i) put(54 + i * 4, (i * 37) << 16 | (i * 11 & 255) << 8 | (255 - i), 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = static_cast<std::uint32_t>(x * 3 + y * 5);
            const std::size_t row = offBits + static_cast<std::size_t>(y) * stride;
            if (bits == 32) {
                put(row + x * 4, v * 2654435761u, 4);
            } else {
                const std::uint32_t index = v % (table ? table : 1);
                const int bit = x * bits;
                out[row + bit / 8] = static_cast<char>(out[row + bit / 8] | index << (8 - bits - bit % 8));
            }
        }
    }
    return out;
}

// An 8-bit run-length coded bitmap file of w x h with a colour table of 256 entries.
std::string Rle8Bmp(int w, int h, const std::vector<std::uint8_t>& coded) {
    const std::uint32_t offBits = 14 + 40 + 256 * 4;
    std::string out(offBits, '\0');
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out[at + i] = static_cast<char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put(2, static_cast<std::uint32_t>(offBits + coded.size()), 4);
    put(10, offBits, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(30, BI_RLE8, 4);
    put(34, static_cast<std::uint32_t>(coded.size()), 4);
    for (std::uint32_t i = 0; i < 256; ++i) put(54 + i * 4, (i * 37 & 255) << 16 | (i * 11 & 255) << 8 | (255 - i), 4);
    out.append(coded.begin(), coded.end());
    return out;
}

// Rows of w x h coded as runs of 3 and literal stretches, each row's coding running into its
// padding when `padded`.
std::vector<std::uint8_t> RleRows(int w, int h, bool padded) {
    const int coded = padded ? (w + 3) / 4 * 4 : w;
    std::vector<std::uint8_t> out;
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < coded) {
            const int n = std::min(coded - x, (x / 3 + y) % 2 ? 3 : 5);
            if (n < 3 || (x / 3 + y) % 2) {
                out.insert(out.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(x * 7 + y)});
            } else {
                out.insert(out.end(), {0, static_cast<std::uint8_t>(n)});
                for (int i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(x + i + y * 3));
                if (n % 2) out.push_back(0);
            }
            x += n;
        }
        out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

std::vector<std::uint32_t> SurfacePixels(const testing_support::DibSurface& dib) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < dib.Height(); ++y) {
        for (int x = 0; x < dib.Width(); ++x) out.push_back(GetPixel(dib.Dc(), x, y));
    }
    return out;
}

class ThumbnailLoaderTest : public ::testing::Test {
protected:
    ThumbnailLoaderTest() : host_("ThumbHost") {
        LoadFreeImage();
    }
    forms::PictureBox& Box() { return host_.Box(); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir_.File(name);
        testing_support::WriteFile(path, bytes);
        return path;
    }

private:
    testing::LoaderHost host_;
    testing_support::TempDir dir_;
};

// The first image of every sample GIF, read here, is the image library's to the pixel; the
// plain ones never reach the library, the odd ones always do.
TEST_F(ThumbnailLoaderTest, GifFirstImagesMatchTheLibrary) {
    struct Case {
        const char* file;
        bool plain;
    };
    const Case cases[] = {
        {"gif/photo.gif", true},        {"gif/interlaced.gif", true},
        {"gif/anim3.gif", true},        {"gif/transparent.gif", true},
        {"gif/local.gif", true},        {"gif/golden-1x1.gif", true},
        {"detectors/picture.gif", true}, {"loader/redblue.gif", true},
        {"gif/fuzz-encoder-shift.gif", false},  // pixels past its table
    };
    for (const Case& c : cases) {
        const std::string path = Fixture(c.file);
        const std::string bytes = testing_support::ReadFile(path);
        const forms::Picture quick = GifFirstFramePicture(Bytes(bytes));
        EXPECT_EQ(!quick.IsEmpty(), c.plain) << c.file;
        forms::Picture library;
        try {
            library = LoadPictureFI(path);
        } catch (const base::RuntimeError&) {
        }
        if (c.plain) {
            EXPECT_EQ(Pixels(quick), Pixels(library)) << c.file;
        }
        ThumbnailLoader loader;
        try {
            EXPECT_FALSE(loader.Load(path, Box()).held);
            EXPECT_EQ(Pixels(Box().Picture()), Pixels(library)) << c.file;
        } catch (const base::RuntimeError& e) {
            EXPECT_TRUE(library.IsEmpty()) << c.file << " refused, though the library reads it";
            EXPECT_EQ(e.Number(), kErrPictureLoad);
        }
    }
}

// A GIF cut short after its first image shows what the library makes of it, not that image.
TEST_F(ThumbnailLoaderTest, CutGifsShowWhatTheLibraryShows) {
    const std::string anim = testing_support::ReadFile(Fixture("gif/anim3.gif"));
    ThumbnailLoader loader;
    for (const std::size_t keep : {anim.size() - 1, anim.size() * 3 / 4}) {
        const std::string path = Write("cut" + std::to_string(keep) + ".gif", anim.substr(0, keep));
        std::vector<std::uint32_t> expected;
        try {
            LoadPictureFile(path, Box());
            expected = Pixels(Box().Picture());
        } catch (const base::RuntimeError&) {
        }
        std::vector<std::uint32_t> got;
        try {
            loader.Load(path, Box());
            got = Pixels(Box().Picture());
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrPictureLoad);
        }
        EXPECT_EQ(got, expected) << keep;
    }
}

// Damaged or unusual files are left to the library.
TEST_F(ThumbnailLoaderTest, GifOffThePlainPathIsDeclined) {
    const std::string photo = testing_support::ReadFile(Fixture("gif/photo.gif"));
    const std::string one = testing_support::ReadFile(Fixture("gif/golden-1x1.gif"));
    std::string noTable = one;
    noTable[10] = 0;  // no global table, and the image has none of its own
    std::string shortInterlaced = one;
    const std::size_t descriptor = one.find('\x2C');
    shortInterlaced[descriptor + 9] = 0x40;
    std::string earlyEnd = one;
    earlyEnd[descriptor + 5] = 2;  // 2 x 1 pixels, but the codes end after one
    const std::string cases[] = {
        photo.substr(0, photo.size() / 2),  // cut in the middle of the image
        "GIF87b" + photo.substr(6),         // no known version
        noTable, shortInterlaced, earlyEnd, photo.substr(0, 13),
    };
    for (const std::string& bytes : cases) {
        EXPECT_TRUE(GifFirstFramePicture(Bytes(bytes)).IsEmpty()) << bytes.size();
    }
}

// A PNG is read by the library only where the result cannot differ from the PNG loader's: then
// it is the same to the pixel; anything else is declined.
TEST_F(ThumbnailLoaderTest, PngOnWhiteOnlyWhereItCannotDiffer) {
    const std::string picture = testing_support::ReadFile(Fixture("detectors/picture.png"));
    const std::string half = testing_support::ReadFile(Fixture("loader/halfclear.png"));
    // One byte of a chunk's data changed (the chunk's check value is not looked at first).
    const auto patch = [](std::string bytes, const char* chunk, std::size_t at, char value) {
        bytes[bytes.find(chunk) + 4 + at] = value;
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
        bool plain;
    };
    const Case cases[] = {
        {"picture.png", picture, true},  // palette, display gamma, primaries
        {"halfclear.png", half, true},   // a fully transparent palette entry
        {"interlaced.png", testing_support::ReadFile(Fixture("loader/interlaced.png")), true},
        {"deep.png", testing_support::ReadFile(Fixture("loader/deep.png")), false},  // 16 bits
        {"gamma.png", patch(picture, "gAMA", 3, '\x20'), false},
        {"partly.png", patch(half, "tRNS", 0, '\x80'), false},
        {"cut.png", picture.substr(0, picture.size() - 20), false},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.name, c.bytes);
        const forms::Picture quick = PlainPngOnWhite(Bytes(c.bytes));
        EXPECT_EQ(!quick.IsEmpty(), c.plain) << c.name;
        if (c.plain) {
            LoadPictureFile(path, Box());
            EXPECT_EQ(Pixels(quick), Pixels(Box().Picture())) << c.name;
        }
    }
}

// Every colour sample under every alpha, in colour and in grey, is blended on white as the PNG
// loader blends it.
TEST_F(ThumbnailLoaderTest, PartlyTransparentPngsBlendAsThePngLoader) {
    namespace png = testing_support::png;
    for (const std::uint8_t colourType : {std::uint8_t{6}, std::uint8_t{4}}) {
        const int channels = colourType == 6 ? 4 : 2;
        png::Bytes raw;
        for (int alpha = 0; alpha < 256; ++alpha) {
            raw.push_back(0);  // no filter
            for (int x = 0; x < 256; ++x) {
                if (colourType == 6) {
                    raw.insert(raw.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x),
                                           static_cast<std::uint8_t>(x * 7 + alpha)});
                } else {
                    raw.push_back(static_cast<std::uint8_t>(x));
                }
                raw.push_back(static_cast<std::uint8_t>(alpha));
            }
        }
        ASSERT_EQ(raw.size(), 256u * (1 + 256 * channels));
        png::Bytes file = png::Signature();
        png::Chunk(file, "IHDR", png::Header(256, 256, colourType));
        png::Chunk(file, "IDAT", png::Stored(raw));
        png::Chunk(file, "IEND", {});
        const std::string path = Write("alpha.png", std::string(file.begin(), file.end()));
        const forms::Picture quick = PlainPngOnWhite(file);
        ASSERT_FALSE(quick.IsEmpty()) << int{colourType};
        LoadPictureFile(path, Box());
        EXPECT_EQ(Pixels(quick), Pixels(Box().Picture())) << int{colourType};
    }
}

// Each format comes in as through LoadPictureFile; refusals and failures are the same error 99
// with the box left empty.
TEST_F(ThumbnailLoaderTest, SamePicturesAndSameFailuresAsTheGeneralLoader) {
    ThumbnailLoader loader;
    // A held picture is drawn from the loader as the loaded one is painted.
    const RECT to{3, 2, 77, 57};
    struct Case {
        const char* file;
        bool held;
    };
    const Case cases[] = {
        {"detectors/picture.png", true},      {"loader/halfclear.png", true},
        {"loader/deep.png", false},           {"loader/rle8.bmp", true},
        {"detectors/picture.jpg", true},      {"loader/redblue.jpg", true},
        {"loader/cmyk.jpg", true},            {"loader/ycck-progressive.jpg", true},
        {"detectors/picture-256.pcx", true},  {"detectors/picture-24.pcx", true},
        {"detectors/picture.tga", true},      {"loader/redblue.tga", true},
        {"ico/im-two-32-16.ico", false},      {"ani/three-frames.ani", false},
    };
    for (const Case& c : cases) {
        LoadPictureFile(Fixture(c.file), Box());
        const std::vector<std::uint32_t> expected = Pixels(Box().Picture());
        testing_support::DibSurface painted(80, 60, RGB(255, 255, 255));
        Box().Picture().Render(painted.Dc(), to, {}, SRCCOPY);
        ThumbnailPicture got;
        ASSERT_NO_THROW(got = loader.Load(Fixture(c.file), Box())) << c.file;
        EXPECT_EQ(got.held, c.held) << c.file;
        EXPECT_EQ(got.width, static_cast<int>(expected[0])) << c.file;
        EXPECT_EQ(got.height, static_cast<int>(expected[1])) << c.file;
        if (got.held) {
            EXPECT_TRUE(Box().Picture().IsEmpty()) << c.file;
            testing_support::DibSurface drawn(80, 60, RGB(255, 255, 255));
            loader.DrawHeld(drawn.Dc(), to);
            EXPECT_EQ(SurfacePixels(drawn), SurfacePixels(painted)) << c.file;
        } else {
            EXPECT_EQ(Pixels(Box().Picture()), expected) << c.file;
        }
    }
    std::vector<std::string> refused{Fixture("loader/missing.gif"), Fixture("loader/broken.jpg")};
    for (const hostile::Crafted& c : hostile::HostileTable()) refused.push_back(Write(c.name, c.bytes));
    for (const std::string& path : refused) {
        try {
            loader.Load(path, Box());
            ADD_FAILURE() << path << " loaded";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrPictureLoad) << path;
        }
        EXPECT_TRUE(Box().Picture().IsEmpty()) << path;
    }
}

// Every sample icon, of one image or several, is the general loader's to the pixel as drawn.
TEST_F(ThumbnailLoaderTest, IconsMatchTheGeneralLoader) {
    ThumbnailLoader loader;
    const auto drawn = [&](bool held) {
        testing_support::DibSurface dib(80, 60, RGB(255, 255, 255));
        if (held) {
            loader.DrawHeld(dib.Dc(), {2, 2, 78, 58});
        } else {
            Box().Picture().Render(dib.Dc(), {2, 2, 78, 58}, {}, SRCCOPY);
        }
        return SurfacePixels(dib);
    };
    for (const char* file :
         {"ico/im-one-16x16.ico", "ico/im-two-32-16.ico", "loader/one.ico", "scan/icon-8bit.ico",
          "scan/icon-32bit.ico", "scan/icon-two.ico", "scan/cursor.cur"}) {
        LoadPictureFile(Fixture(file), Box());
        const int w = Box().Picture().WidthPixels(), h = Box().Picture().HeightPixels();
        const std::vector<std::uint32_t> expected = drawn(false);
        ThumbnailPicture got;
        ASSERT_NO_THROW(got = loader.Load(Fixture(file), Box())) << file;
        EXPECT_EQ(got.held, Box().Picture().IsEmpty()) << file;
        EXPECT_EQ(got.width, w) << file;
        EXPECT_EQ(got.height, h) << file;
        EXPECT_EQ(drawn(got.held), expected) << file;
    }
}

// An icon or cursor of one 32-bit image with alpha is held and drawn blended as the loaded
// icon draws, at any size; an image made at another size than its own is not held.
TEST_F(ThumbnailLoaderTest, BlendedIconsDrawLikeTheirLoadedIcons) {
    namespace cur = testing_support::cursors;
    struct Case {
        std::uint32_t w, h;
        std::uint16_t type;
        bool masked;
    };
    const Case cases[] = {{16, 16, 1, false},   {48, 32, 2, true},    {100, 75, 1, true},
                          {256, 256, 1, false}, {256, 200, 2, false}, {7, 120, 1, false}};
    const RECT rects[] = {{2, 2, 78, 58}, {20, 15, 36, 31}, {0, 0, 80, 60}, {30, 2, 50, 58}};
    ThumbnailLoader loader;
    for (const Case& c : cases) {
        const cur::Bytes file = cur::AlphaIcon(c.w, c.h, c.type, c.masked);
        const std::string path =
            Write(c.type == 1 ? "alpha.ico" : "alpha.cur", std::string(file.begin(), file.end()));
        LoadPictureFile(path, Box());
        const forms::Picture loaded = Box().Picture();
        const ThumbnailPicture got = loader.Load(path, Box());
        EXPECT_TRUE(got.held) << c.w << " x " << c.h;
        EXPECT_EQ(got.width, loaded.WidthPixels());
        EXPECT_EQ(got.height, loaded.HeightPixels());
        for (const RECT& to : rects) {
            testing_support::DibSurface expected(80, 60, RGB(200, 120, 40));
            loaded.Render(expected.Dc(), to, {}, SRCCOPY);
            testing_support::DibSurface drawn(80, 60, RGB(200, 120, 40));
            loader.DrawHeld(drawn.Dc(), to);
            EXPECT_EQ(SurfacePixels(drawn), SurfacePixels(expected))
                << c.w << " x " << c.h << " into " << to.left;
        }
    }
    cur::Bytes resized = cur::AlphaIcon(40, 30);
    resized[6] = 32;  // the entry asks for another width
    const std::string path = Write("resized.ico", std::string(resized.begin(), resized.end()));
    EXPECT_FALSE(loader.Load(path, Box()).held);
    EXPECT_FALSE(Box().Picture().IsEmpty());
}

// A plain bitmap is drawn from the held file exactly as its loaded picture would be painted,
// stretched, squeezed one way, or at its own size; alone in its file, or as a scan stores it,
// with a line end after it.
TEST_F(ThumbnailLoaderTest, HeldBitmapsDrawLikeTheirLoadedPictures) {
    struct Case {
        int w, h;
        bool topDown;
        RECT to;
    };
    const Case cases[] = {
        {1024, 768, false, {2, 2, 78, 58}}, {300, 50, false, {2, 7, 78, 53}},
        {40, 30, false, {20, 15, 60, 45}},  {100, 40, true, {2, 4, 58, 40}},
        {23, 7, false, {0, 0, 80, 60}},  // rows padded, stretched up
    };
    ThumbnailLoader loader;
    // Depths with a colour table (full, or fewer entries than the depth allows) and 32 bits.
    const struct {
        int bits;
        std::uint32_t colours;
    } depths[] = {{24, 0}, {8, 0}, {8, 20}, {4, 0}, {4, 5}, {32, 0}, {32, 1000}};
    for (const std::string tail : {"", "\r\n"})
    for (const auto& d : depths)
    for (const Case& c : cases) {
        const std::string path =
            Write("held.bmp", (d.bits == 24 ? Bmp(c.w, c.h, c.topDown)
                                            : DepthBmp(c.w, c.h, d.bits, d.colours, c.topDown)) + tail);
        LoadPictureFile(path, Box());
        testing_support::DibSurface expected(80, 60, RGB(255, 255, 255));
        Box().Picture().Render(expected.Dc(), c.to, {}, SRCCOPY);
        const ThumbnailPicture got = loader.Load(path, Box());
        EXPECT_TRUE(got.held) << c.w << " at " << d.bits << " with " << tail.size() << " bytes after";
        EXPECT_EQ(got.width, c.w);
        EXPECT_EQ(got.height, c.h);
        EXPECT_TRUE(Box().Picture().IsEmpty());
        testing_support::DibSurface drawn(80, 60, RGB(255, 255, 255));
        loader.DrawHeld(drawn.Dc(), c.to);
        EXPECT_EQ(SurfacePixels(drawn), SurfacePixels(expected))
            << c.w << " x " << c.h << " at " << d.bits << " with " << tail.size() << " bytes after";
    }
    // A two-colour bitmap is drawn in the target's colours by the loader's picture: not held.
    EXPECT_FALSE(loader.Load(Write("mono.bmp", DepthBmp(40, 30, 1)), Box()).held);
    EXPECT_FALSE(Box().Picture().IsEmpty());
    // Run-length coded rows are held where they give every pixel, rows coded with their
    // padding included (and a line end after them, as a scan stores them).
    for (const bool padded : {false, true}) {
        for (const Case& c : cases) {
            if (c.topDown) continue;  // coded rows are stored bottom-up only
            const std::string path =
                Write("rle.bmp", Rle8Bmp(c.w, c.h, RleRows(c.w, c.h, padded)) + (padded ? "\r\n" : ""));
            LoadPictureFile(path, Box());
            testing_support::DibSurface expected(80, 60, RGB(255, 255, 255));
            Box().Picture().Render(expected.Dc(), c.to, {}, SRCCOPY);
            EXPECT_TRUE(loader.Load(path, Box()).held) << c.w << " x " << c.h << (padded ? " padded" : "");
            testing_support::DibSurface drawn(80, 60, RGB(255, 255, 255));
            loader.DrawHeld(drawn.Dc(), c.to);
            EXPECT_EQ(SurfacePixels(drawn), SurfacePixels(expected)) << c.w << " x " << c.h << (padded ? " padded" : "");
        }
    }
    // Other bitmaps come in as pictures; a held one is gone at the next load.
    const std::vector<std::uint8_t> moved{2, 1, 0, 2, 1, 0, 2, 1, 0, 0, 0, 1};  // a delta leaves pixels unset
    const ThumbnailPicture rle = loader.Load(Write("delta.bmp", Rle8Bmp(2, 2, moved)), Box());
    EXPECT_FALSE(rle.held);
    EXPECT_FALSE(Box().Picture().IsEmpty());
    EXPECT_EQ(rle.width, Box().Picture().WidthPixels());
    std::string otherLength = Bmp(40, 30);
    otherLength[2] = static_cast<char>(otherLength[2] + 1);  // a recorded length not its own
    try {
        EXPECT_FALSE(loader.Load(Write("length.bmp", otherLength), Box()).held);
    } catch (const base::RuntimeError&) {
        // the platform's loader may refuse it: not held either way
    }
}

// The same bytes with the recorded length set to `length`.
std::string WithRecordedLength(std::string bmp, std::size_t length) {
    for (int i = 0; i < 4; ++i) bmp[2 + i] = static_cast<char>(length >> (8 * i));
    return bmp;
}

// A 32-bit bitmap file of w x h whose pixels are laid out by three masks after the header,
// red and blue the other way round from a plain bitmap's.
std::string BitfieldsBmp(int w, int h) {
    std::string bmp = DepthBmp(w, h, 32);
    const std::string masks("\xFF\0\0\0\0\xFF\0\0\0\0\xFF\0", 12);
    bmp.insert(54, masks);
    bmp[10] = static_cast<char>(54 + 12);
    bmp[30] = BI_BITFIELDS;
    return WithRecordedLength(bmp, bmp.size());
}

// What the general loader makes of a file: its picture's pixels, nothing when it refuses it.
std::vector<std::uint32_t> LoadedPixels(const std::string& path, forms::PictureBox& box) {
    try {
        LoadPictureFile(path, box);
        return Pixels(box.Picture());
    } catch (const base::RuntimeError&) {
        return {};
    }
}

// A bitmap whose rows end short of its recorded length by less than their padding (the file
// itself short, or long enough only by the line end a scan stores after a find), or whose pixels
// are laid out by masks, is not held: it comes in as the general loader brings it, or not at all.
TEST_F(ThumbnailLoaderTest, BitmapsNotHeldComeInAsTheLoaderBringsThem) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Rows of 69, 41 and 5 bytes, padded to 72, 44 and 8.
    const struct {
        int w, bits;
    } depths[] = {{23, 24}, {41, 8}, {9, 4}};
    for (const auto& d : depths) {
        for (const std::size_t shortBy : {1u, 2u, 3u}) {
            std::string bmp = DepthBmp(d.w, 6, d.bits);
            bmp.resize(bmp.size() - shortBy);
            bmp = WithRecordedLength(bmp, bmp.size());
            cases.push_back({"short", bmp});
            cases.push_back({"short, with a line end after it", bmp + "\r\n"});
        }
    }
    cases.push_back({"bitfields", BitfieldsBmp(40, 30)});
    ThumbnailLoader loader;
    for (const Case& c : cases) {
        const std::string path = Write(std::string(c.name) + ".bmp", c.bytes);
        const std::vector<std::uint32_t> expected = LoadedPixels(path, Box());
        std::vector<std::uint32_t> got;
        try {
            EXPECT_FALSE(loader.Load(path, Box()).held) << c.name << " " << c.bytes.size();
            got = Pixels(Box().Picture());
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), kErrPictureLoad);
        }
        EXPECT_EQ(got, expected) << c.name << " " << c.bytes.size();
    }
    // The masks count: read as a plain bitmap, the same pixels look otherwise.
    std::string plain = BitfieldsBmp(40, 30);
    plain[30] = BI_RGB;
    EXPECT_NE(LoadedPixels(Write("plain.bmp", plain), Box()),
              LoadedPixels(Write("masks.bmp", BitfieldsBmp(40, 30)), Box()));
}

}  // namespace
}  // namespace pictures
