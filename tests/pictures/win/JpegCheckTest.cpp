// The scan's JPEG answer, from the header and a decode at an eighth of the size, against the
// image library's full decode.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/RuntimeError.h"
#include "pictures/win/FreeImagePicture.h"

namespace pictures {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Fixture(const std::string& name) {
    std::ifstream in(std::string(KG_FIXTURE_DIR) + "/loader/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The full decode's answer: the size of the picture it gives, 0 x 0 when it raises.
SIZE FullDecodeSize(const Bytes& jpg) {
    try {
        const forms::Picture picture = LoadPictureFIBytes(jpg, "find.jpg");
        return SIZE{picture.WidthPixels(), picture.HeightPixels()};
    } catch (const base::RuntimeError&) {
        return SIZE{};
    }
}

// Where the first frame header's component list starts (its first component's id), or 0.
std::size_t FrameComponents(const Bytes& jpg) {
    std::size_t at = 2;
    while (at + 4 <= jpg.size() && jpg[at] == 0xFF) {
        const std::uint8_t marker = jpg[at + 1];
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                           marker != 0xCC;  // not the table markers among them
        if (frame) return at + 10;
        at += 2 + (std::size_t{jpg[at + 2]} << 8 | jpg[at + 3]);
    }
    return 0;
}

// Baseline and progressive pictures whole, cut, with bytes after them, with flipped bytes in
// their header and data, and with other sampling factors in their frame header (which the
// decoder takes or refuses by how they divide each other): the check answers as the full
// decode does.
TEST(JpegCheckTest, AnswersAsTheFullDecode) {
    struct Case {
        std::string name;
        Bytes bytes;
    };
    std::vector<Case> cases;
    for (const char* name : {"redblue.jpg", "progressive.jpg", "broken.jpg"}) {
        const Bytes jpg = Fixture(name);
        ASSERT_GT(jpg.size(), 200u) << name;
        cases.push_back({name, jpg});
        Bytes tail = jpg;
        tail.insert(tail.end(), {'\r', '\n', 0x12, 0xFF, 0xC4});
        cases.push_back({std::string(name) + " with bytes after it", tail});
        for (std::size_t cut :
             {std::size_t{30}, std::size_t{150}, jpg.size() / 2, jpg.size() - 2}) {
            cases.push_back({std::string(name) + " cut at " + std::to_string(cut),
                             Bytes(jpg.begin(), jpg.begin() + cut)});
        }
        for (std::size_t at :
             {std::size_t{3}, std::size_t{21}, std::size_t{90}, jpg.size() * 2 / 3}) {
            Bytes flipped = jpg;
            flipped[at] ^= 0x24;
            cases.push_back({std::string(name) + " flipped at " + std::to_string(at), flipped});
        }
        const std::size_t components = FrameComponents(jpg);
        if (components == 0) continue;
        for (std::size_t component = 0;
             component < 2 && components + 3 * component + 1 < jpg.size(); ++component) {
            for (std::uint8_t sampling :
                 {0x11, 0x21, 0x12, 0x22, 0x31, 0x13, 0x33, 0x41, 0x24, 0x44, 0x32, 0x00, 0x55}) {
                Bytes changed = jpg;
                changed[components + 3 * component + 1] = sampling;
                cases.push_back({std::string(name) + " component " + std::to_string(component) +
                                     " sampling " + std::to_string(sampling),
                                 changed});
            }
        }
    }
    int kept = 0;
    for (const Case& c : cases) {
        const SIZE full = FullDecodeSize(c.bytes);
        const SIZE checked = LibraryBytesSize(c.bytes, "find.JPG");
        EXPECT_EQ(checked.cx, full.cx) << c.name;
        EXPECT_EQ(checked.cy, full.cy) << c.name;
        kept += full.cx > 0;
    }
    EXPECT_GE(kept, 10) << "many cases are pictures";
    EXPECT_GE(static_cast<int>(cases.size()) - kept, 10) << "many are refused";
}

// Where the first scan's coded data ends: the first marker after its header, or 0.
std::size_t AfterFirstScan(const Bytes& jpg) {
    std::size_t at = 2;
    while (at + 4 <= jpg.size() && jpg[at] == 0xFF && jpg[at + 1] != 0xDA) {
        at += 2 + (std::size_t{jpg[at + 2]} << 8 | jpg[at + 3]);
    }
    if (at + 4 > jpg.size()) return 0;
    for (at += 2 + (std::size_t{jpg[at + 2]} << 8 | jpg[at + 3]); at + 1 < jpg.size(); ++at) {
        const std::uint8_t next = jpg[at + 1];
        if (jpg[at] == 0xFF && next != 0 && (next < 0xD0 || next > 0xD7)) return at;
    }
    return 0;
}

// Damage the header pass never reaches, behind the first scan: only the decode finds it, and
// the check refuses the picture as the full decode does.
TEST(JpegCheckTest, DamageBehindTheFirstScanIsRefused) {
    // A table of more codes than a table holds.
    Bytes badTable{0xFF, 0xC4, 0x00, 0x13, 0x00};
    badTable.insert(badTable.end(), 16, 0xFF);
    for (const char* name : {"redblue.jpg", "progressive.jpg"}) {
        const Bytes jpg = Fixture(name);
        const std::size_t frame = FrameComponents(jpg) - 10;
        const std::size_t after = AfterFirstScan(jpg);
        ASSERT_GT(after, frame) << name;
        const std::size_t frameEnd = frame + 2 + (std::size_t{jpg[frame + 2]} << 8 | jpg[frame + 3]);
        const Bytes secondFrame(jpg.begin() + static_cast<std::ptrdiff_t>(frame),
                                jpg.begin() + static_cast<std::ptrdiff_t>(frameEnd));
        for (const Bytes& inserted : {badTable, secondFrame}) {
            Bytes damaged = jpg;
            damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(after), inserted.begin(),
                           inserted.end());
            const SIZE full = FullDecodeSize(damaged);
            EXPECT_EQ(full.cx, 0) << name << " with marker " << int{inserted[1]};
            const SIZE checked = LibraryBytesSize(damaged, "find.JPG");
            EXPECT_EQ(checked.cx, full.cx) << name << " with marker " << int{inserted[1]};
            EXPECT_EQ(checked.cy, full.cy) << name << " with marker " << int{inserted[1]};
        }
    }
}

}  // namespace
}  // namespace pictures
