// Path pieces, text helpers, INI values, centring and gradients.

#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"
#include "base/RuntimeError.h"
#include "services/CenterForm.h"
#include "services/Gradient.h"
#include "services/Paths.h"
#include "services/Text.h"

using namespace services;

namespace {

// One input path and what each helper must return for it; nameWithExt and nameWithoutExt are the
// two answers of GetFileNameFromPath, chosen by its second argument.
struct PathCase {
    std::string path;
    std::string nameWithExt;
    std::string nameWithoutExt;
    std::string parent;
    std::string lastPart;
};

TEST(PathHelpers, Table) {
    // The rows fix the edge cases. Only the last extension is cut, so pic.tar.gz becomes pic.tar
    // and .hidden becomes empty. A path ending in a backslash has no file name but still has a
    // last part, and its parent is one level up. Text without a backslash, and a bare drive root,
    // give empty results throughout.
    const PathCase cases[] = {
        {"C:\\a\\b\\pic.tar.gz", "pic.tar.gz", "pic.tar", "C:\\a\\b\\", "pic.tar.gz"},
        {"pic.gif", "", "", "", ""},
        {"C:\\a\\", "", "", "C:\\", "a"},
        {"C:\\a\\readme", "readme", "readme", "C:\\a\\", "readme"},
        {"C:\\a\\b", "b", "b", "C:\\a\\", "b"},
        {"C:", "", "", "", ""},
        {"C:\\", "", "", "", ""},
        {"D:\\KG\\ICO\\201_400\\", "", "", "D:\\KG\\ICO\\", "201_400"},
        {"C:\\x\\.hidden", ".hidden", "", "C:\\x\\", ".hidden"},
        {"", "", "", "", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFileNameFromPath(c.path, true), c.nameWithExt);
        EXPECT_EQ(GetFileNameFromPath(c.path, false), c.nameWithoutExt);
        EXPECT_EQ(GetParentFolder(c.path), c.parent);
        EXPECT_EQ(GetLastPathPart(c.path), c.lastPart);
    }
}

TEST(PathHelpers, PlatformFolders) {
    const std::string app = GetAppFolder();
    ASSERT_FALSE(app.empty());
    // Exactly one closing backslash is expected, since callers append a file name directly, as the
    // next check does with the test program's own name.
    EXPECT_EQ(app.back(), '\\');
    EXPECT_NE(app.substr(app.size() - 2), "\\\\");
    EXPECT_NE(GetFileAttributesA((app + "services_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES);

    const std::string windows = GetWindowsFolder();
    EXPECT_EQ(windows.back(), '\\');
    EXPECT_NE(GetFileAttributesA((windows + "system32").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(PathHelpers, ShortPath) {
    testing_support::TempDir dir;
    const std::string file = dir.File("a long file name.text");
    testing_support::WriteFile(file, "x");

    const std::string shortPath = GetShortPath(file);
    ASSERT_FALSE(shortPath.empty());
    // A null inside the result would mean that unused buffer space or the terminator was kept as
    // part of the text.
    EXPECT_EQ(shortPath.find('\0'), std::string::npos);
    EXPECT_NE(GetFileAttributesA(shortPath.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetShortPath(dir.File("missing.txt")), "");
}

// The fake call follows the Windows convention: when the buffer is too small it returns the size
// needed with the terminating null, and on success the length without it. The path has 403
// characters, so 250 is refused with 404, and the second call, given 404, copies the text and
// returns 403.
TEST(PathHelpers, PlatformTextLongerThanTheFirstBuffer) {
    const std::string longPath = "C:\\" + std::string(400, 'A');
    std::vector<DWORD> sizesAsked;
    const auto call = [&](char* buffer, DWORD size) -> DWORD {
        sizesAsked.push_back(size);
        // Equal sizes are refused too, because the terminating null needs one more place than the
        // text.
        if (size <= longPath.size()) return static_cast<DWORD>(longPath.size() + 1);
        std::copy(longPath.begin(), longPath.end(), buffer);
        buffer[longPath.size()] = '\0';
        return static_cast<DWORD>(longPath.size());
    };
    EXPECT_EQ(ReadPlatformText(call, 250), longPath);
    // Checks that the retry asks for exactly the size reported, and that there are just two calls.
    EXPECT_EQ(sizesAsked, (std::vector<DWORD>{250, static_cast<DWORD>(longPath.size() + 1)}));

    // A return of zero, the platform's sign of failure, becomes an empty string.
    EXPECT_EQ(ReadPlatformText([](char*, DWORD) -> DWORD { return 0; }, 250), "");
    // A call that keeps asking for more is not believed a second time.
    EXPECT_EQ(ReadPlatformText([](char*, DWORD size) -> DWORD { return size + 10; }, 250), "");
}

TEST(TextHelpers, HexStringToNumber) {
    // Empty text counts as zero and letter case is ignored. 0A0B is 10 * 256 + 11 = 2571. The two
    // largest rows show that eight F digits don't turn negative and that a ninth digit is still
    // counted, which a 32-bit result could not do.
    const std::pair<std::string, double> cases[] = {
        {"", 0},
        {"0", 0},
        {"0A0B", 2571},
        {"ABC", 2748},
        {"abc", 2748},
        {"FF", 255},
        {"FFFFFFFF", 4294967295.0},
        {"100000000", 4294967296.0},
        {"7f", 127},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(HexStringToNumber(text), value) << text;
    }
    // A sign, a space or a 0x prefix is refused like any other character that isn't a hex digit,
    // with error number 13. ADD_FAILURE records a wrongly accepted text and lets the loop go on to
    // the others.
    for (const std::string bad : {"G1", "12 4", "-1", "0x10"}) {
        try {
            HexStringToNumber(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.Number(), 13) << bad;
        }
    }
}

TEST(TextHelpers, TrimAtNull) {
    // The lengths are given explicitly because a string built from a plain literal would end at
    // its first null, and the cases would lose what they test.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {std::string("\0abc", 4), ""},
        {std::string("ab\0c\0", 5), "ab"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(TrimAtNull(text), expected);
}

TEST(TextHelpers, IsWebAddress) {
    const std::pair<std::string, bool> cases[] = {
        {"http://example.com/x", true},
        {"HTTPS://example.com", true},
        {"http://", false},
        {"ftp://example.com", false},
        {"file:///C:/x", false},
        {"C:\\http://x", false},
        {"", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(IsWebAddress(text), expected) << text;
}

TEST(TextHelpers, ReadIniString) {
    testing_support::TempDir dir;
    const std::string ini = dir.File("English.ini");
    const std::string longValue(300, 'v');
    testing_support::WriteFile(ini, "[Language]\r\nLanguage=English\r\nEmpty=\r\nLong=" +
                                        longValue + "\r\nmessage_1=Can't create directory\r\n");
    // Files past the size the platform is given are not read; one at the limit is.
    const std::string keys = "[Language]\r\nLanguage=English\r\n";
    const std::string large = dir.File("Large.ini"), atLimit = dir.File("AtLimit.ini");
    // The semicolons form one comment line after the keys, so the two files hold the same setting
    // and differ only in size, one byte past the limit and exactly at it.
    testing_support::WriteFile(large, keys + std::string(kMostIniFileBytes + 1 - keys.size(), ';'));
    testing_support::WriteFile(atLimit, keys + std::string(kMostIniFileBytes - keys.size(), ';'));
    struct Case {
        std::string section, key, def, file, expected;
    };
    // A key that is present but empty gives an empty string, not the default; the default is for a
    // missing key, section or file, or a file that is too large. The 300-character value comes
    // back cut to its first 255.
    const Case cases[] = {
        {"Language", "Language", "x", ini, "English"},
        {"Language", "message_1", "x", ini, "Can't create directory"},
        {"Language", "Empty", "default", ini, ""},
        {"Language", "Missing", "default", ini, "default"},
        {"Other", "Language", "default", ini, "default"},
        {"Language", "Language", "default", dir.File("none.ini"), "default"},
        {"Language", "Long", "", ini, longValue.substr(0, 255)},
        {"Language", "Language", "default", large, "default"},
        {"Language", "Language", "x", atLimit, "English"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadIniString(c.section, c.key, c.def, c.file), c.expected) << c.key;
    }
}

struct RecordedLine {
    double x1, y1, x2, y2;
    COLORREF color;
};

// Stands in for a drawing surface of a chosen size and keeps the lines in the order drawn, so
// front and back are the two ends of the gradient.
class RecordingTarget : public GradientTarget {
public:
    RecordingTarget(double w, double h) : w_(w), h_(h) {}
    double ScaleWidth() const override { return w_; }
    double ScaleHeight() const override { return h_; }
    void Line(double x1, double y1, double x2, double y2, COLORREF color) override {
        lines.push_back({x1, y1, x2, y2, color});
    }
    std::vector<RecordedLine> lines;

private:
    double w_, h_;
};

TEST(Gradient, BlackToWhiteOver3000Units) {
    RecordingTarget target(40, 3000);
    PaintGradient(target, 0, 16777215, 1);
    // Both ends are drawn, at 0 and at 3000, which makes one line more than the height. Line n has
    // the colour 255 * n / 3000, rounded.
    ASSERT_EQ(target.lines.size(), 3001u);
    EXPECT_EQ(target.lines.front().color, RGB(0, 0, 0));
    EXPECT_EQ(target.lines.back().color, RGB(255, 255, 255));
    EXPECT_EQ(target.lines[1500].color, RGB(128, 128, 128));  // 127.5 rounds to even
    EXPECT_EQ(target.lines[40].color, RGB(3, 3, 3));          // 3.4
    const RecordedLine& l = target.lines[7];
    EXPECT_EQ(l.x1, 0);
    EXPECT_EQ(l.y1, 7);
    EXPECT_EQ(l.x2, 40);
    EXPECT_EQ(l.y2, 7);
}

TEST(Gradient, ChannelsAndDirections) {
    struct Case {
        double from, to, w, h;
        int direction;
        std::size_t lines;
        COLORREF first, last;
    };
    // Direction 1 steps down the height, so 50 units give 51 lines; 0 and 2 both step across the
    // width, so 10 units give 11. In the last two rows the extent being stepped over is zero.
    const Case cases[] = {
        {RGB(10, 20, 30), RGB(10, 20, 30), 5, 50, 1, 51, RGB(10, 20, 30), RGB(10, 20, 30)},
        {RGB(200, 0, 100), RGB(0, 200, 100), 10, 3, 0, 11, RGB(200, 0, 100), RGB(0, 200, 100)},
        {RGB(255, 255, 255), 0, 10, 3, 2, 11, RGB(255, 255, 255), RGB(0, 0, 0)},
        {0, RGB(255, 0, 0), 0, 3, 0, 0, 0, 0},  // no width: nothing drawn
        {0, RGB(255, 0, 0), 3, 0, 1, 0, 0, 0},  // no height
    };
    for (const Case& c : cases) {
        RecordingTarget target(c.w, c.h);
        PaintGradient(target, c.from, c.to, c.direction);
        ASSERT_EQ(target.lines.size(), c.lines);
        // With no lines recorded, front and back would have no element to refer to.
        if (c.lines == 0) continue;
        EXPECT_EQ(target.lines.front().color, c.first);
        EXPECT_EQ(target.lines.back().color, c.last);
        for (const RecordedLine& l : target.lines) {
            // Equal end colours must give one flat colour, with no rounding drift in between.
            if (c.from == c.to) {
                EXPECT_EQ(l.color, c.first);
            }
        }
        // Stepping across the width, the third line stands at x = 2 and reaches the full height.
        if (c.direction != 1) {
            EXPECT_EQ(target.lines[2].x1, 2);
            EXPECT_EQ(target.lines[2].y2, c.h);
        }
    }
}

TEST(Gradient, SystemColoursAreLookedUp) {
    RecordingTarget target(4, 2);
    // The high bit marks a system colour, with its index in the low bits. Passed as a double, such
    // a value can arrive as a large positive number or, from a signed 32-bit value, as a negative
    // one; one end of the gradient uses each form.
    const double windowColor = 0x80000000u | COLOR_WINDOW;
    PaintGradient(target, windowColor, -2147483648.0 + COLOR_WINDOWTEXT, 0);  // as a signed value
    ASSERT_EQ(target.lines.size(), 5u);
    EXPECT_EQ(target.lines.front().color, GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(target.lines.back().color, GetSysColor(COLOR_WINDOWTEXT));
}

TEST(Gradient, PaintsPixelsOfADeviceContext) {
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, and 8 by 100 matches the size passed to
    // PaintGradient, so the row number is also the index into the expected colours.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, -100, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib);
    // The earlier bitmap is kept so that it can be selected back before the cleanup: a bitmap must
    // not be deleted while it is selected into a device context.
    HGDIOBJ old = SelectObject(dc, dib);
    PaintGradient(dc, SIZE{8, 100}, RGB(255, 0, 0), RGB(0, 0, 255), 1);
    const auto expected = GradientColors(RGB(255, 0, 0), RGB(0, 0, 255), 100);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 7, 50), expected[50]);
    EXPECT_EQ(GetPixel(dc, 3, 99), expected[99]);
    SelectObject(dc, old);
    DeleteObject(dib);
    DeleteDC(dc);
}

// The position is half the space left over: (1024 - 200) / 2 = 412 and (768 - 100) / 2 = 334.
// Halves round to the even number. A window larger than the screen is not held at zero: (800 -
// 1000) / 2 = -100.
TEST(CenterForm, Position) {
    EXPECT_EQ(CenteredPosition({1024, 768}, {200, 100}, 15).x, 412);
    EXPECT_EQ(CenteredPosition({1024, 768}, {200, 100}, 15).y, 334);
    EXPECT_EQ(CenteredPosition({1024, 768}, {201, 101}, 15).x, 412);  // 411.5 to even
    EXPECT_EQ(CenteredPosition({1024, 768}, {201, 103}, 15).y, 332);  // 332.5 to even
    EXPECT_EQ(CenteredPosition({800, 600}, {1000, 700}, 15).x, -100);
}

TEST(CenterForm, MovesAWindowOrFallsBack) {
    HWND form = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 5, 5, 300, 200, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(form);
    ASSERT_TRUE(CenterForm(form));
    RECT r{};
    GetWindowRect(form, &r);
    const POINT at = CenteredPosition(
        {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, {300, 200}, 15);
    EXPECT_EQ(r.left, at.x);
    EXPECT_EQ(r.top, at.y);

    // A maximized window is not centred. CenterForm still reports success, but it changes the
    // position the window will have when restored, and leaves it maximized.
    ShowWindow(form, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(form));
    EXPECT_TRUE(CenterForm(form));
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement needs the length filled in beforehand. It is used here because
    // GetWindowRect would give the maximized rectangle, not the restored one.
    placement.length = sizeof placement;
    GetWindowPlacement(form, &placement);
    EXPECT_EQ(placement.rcNormalPosition.left, 8);  // 120 twips
    EXPECT_EQ(placement.rcNormalPosition.top, 8);
    EXPECT_TRUE(IsZoomed(form));
    DestroyWindow(form);
    // The handle no longer names a window, and this must be reported as false.
    EXPECT_FALSE(CenterForm(form));
}

}  // namespace
