// Pictures whose measure once broke (made by make-picture-cases.sh before the tests run): each
// comes out of the scan whole, byte for byte, alone at an odd offset among random bytes, back to
// back with itself and across the edge of the first block, with nothing else of its format.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "DetectorHarness.h"

namespace scan::testing::picture_cases {
namespace {

std::string Made(const std::string& name) {
    return testing_support::ReadFile(std::string(KG_PICTURE_CASES) + "/" + name);
}

// The find the raw-icon detector makes of a 32x32 DIB without a directory: the icon header
// template with the image's size, or a cursor's directory (of type 1, as the writer makes it).
std::string AsRawIcon(const std::string& dib) {
    std::string head("\0\0\x01\0\x01\0\x20\x20\0\0\0\0\0\0", 14);
    return head + Le32(static_cast<std::uint32_t>(dib.size())) + Le32(22) + dib;
}
std::string AsRawCursor(const std::string& dib) {
    std::string head("\0\0\x01\0\x01\0\x20\x20\0\0\x01\0\x01\0", 14);
    return head + Le32(static_cast<std::uint32_t>(dib.size())) + Le32(22) + dib;
}

struct Case {
    const char* file;
    Format format;
    std::string (*find)(const std::string&);  // what its find holds (less the line end)
    bool withCursors = false;                 // cursors chosen beside the format
};

std::string Whole(const std::string& b) { return b; }

const Case kCases[] = {
    {"bmp-os2-64.bmp", Format::BMP, Whole},          // OS/2 2.x info header of 64 bytes
    {"os2-16.bmp", Format::BMP, Whole},              // ... and its shortest form
    {"bmp-bmp3.bmp", Format::BMP, Whole},
    {"bmp-core-12.bmp", Format::BMP, Whole},         // the 12-byte core header of OS/2 1.x
    {"tif-exif-last.tif", Format::TIF, Whole},       // the Exif directory after the first
    {"tif-subifd-main.tif", Format::TIF, Whole},     // the main image in a SubIFD, its pixels last
    {"tif-loop-to-first.tif", Format::TIF, Whole},   // two pages, the second's next one the first
    {"tif-loop-to-itself.tif", Format::TIF, Whole},  // one page whose next one is itself
    {"tif-pages.tif", Format::TIF, Whole},
    {"cur-sizes.cur", Format::CUR, Whole},           // three images of 16, 32 and 48 pixels
    {"cur-two-32.cur", Format::CUR, Whole},
    {"cur-48.cur", Format::CUR, Whole},              // one 48x48 image, its DIB 96 high
    {"cur-32-mono.cur", Format::CUR, Whole, true},
    {"ico-32-24bit.ico", Format::ICO, Whole},
    {"ico-32-32bit.ico", Format::ICO, Whole},
    {"ico-32-8bit.ico", Format::ICO, Whole, true},
    {"raw-ico-32-24bit.dib", Format::ICO, AsRawIcon},
    {"raw-ico-32-32bit.dib", Format::ICO, AsRawIcon},
    {"raw-ico-32-8bit.dib", Format::ICO, AsRawIcon},
    {"raw-cur-32-mono.dib", Format::CUR, AsRawCursor, true},
};

// Scans `content` with the case's formats chosen; its finds of the case's format must be
// `expected`, each whole.
void ExpectFinds(const Case& c, const std::string& content, const std::vector<std::string>& expected) {
    FormatFlags flags = FormatFlags::None().Set(c.format, true);
    if (c.withCursors || c.format == Format::CUR) flags.Set(Format::ICO, true).Set(Format::CUR, true);
    ScanRun run(flags);
    std::map<std::string, int> left;
    for (const std::string& e : expected) ++left[e + "\r\n"];
    std::string others;
    for (const Find& f : run.Scan(content)) {
        const auto it = left.find(f.bytes);
        if (f.format == Info(c.format).code && it != left.end() && it->second > 0) {
            --it->second;
        } else {
            others += " " + f.format + " of " + std::to_string(f.bytes.size()) + " bytes;";
        }
    }
    for (const auto& [bytes, count] : left) EXPECT_EQ(count, 0) << "not found whole: " << bytes.size() - 2 << " bytes";
    EXPECT_TRUE(others.empty()) << "other finds:" << others;
}

TEST(PictureCases, EachIsFoundWholeWhereverItLies) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.file);
        const std::string picture = Made(c.file);
        ASSERT_FALSE(picture.empty());
        const std::string find = c.find(picture);
        {
            SCOPED_TRACE("alone at offset 1,001 among random bytes");
            ExpectFinds(c, Filler(1001, 3) + picture + Filler(999, 4), {find});
        }
        {
            SCOPED_TRACE("back to back with itself");
            ExpectFinds(c, Filler(333, 5) + picture + picture + Filler(777, 6), {find, find});
        }
        {
            SCOPED_TRACE("across the edge of the first block");
            const std::size_t before = kScanBlockSize - std::min<std::size_t>(picture.size() / 2, 1001) - 1;
            ExpectFinds(c, Filler(before, 7) + picture + Filler(4097, 8), {find});
        }
    }
}

// A bitmap whose file header states 13,376,310 bytes while it holds 9,804: a piece of a bitmap,
// cut where the scanned file ends, not megabytes of zeros.
TEST(PictureCases, ABitmapStatingMegabytesMoreIsCutAtTheFilesEnd) {
    const std::string bitmap = Made("big-stated.bmp");
    ASSERT_EQ(bitmap.substr(2, 4), Le32(13376310));
    const std::string before = Filler(1001, 9);
    for (const std::string& after : {std::string(), Filler(1305, 10)}) {
        SCOPED_TRACE(after.size());
        ScanRun run(FormatFlags::None().Set(Format::BMP, true));
        const std::vector<Find> finds = run.Scan(before + bitmap + after);
        ASSERT_EQ(finds.size(), 1u);
        EXPECT_EQ(finds[0].bytes, bitmap + after + "\r\n");
    }
}

}  // namespace
}  // namespace scan::testing::picture_cases
