#include "scan/CheckedFinds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace scan {
namespace {

base::ByteView View(const std::string& s) { return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}; }

// A kept answer is given back only for the same bytes in the same format: never for a find
// that differs from it by a byte, a cut, a byte more or its format.
TEST(CheckedFinds, AnswersOnlyTheSameBytesInTheSameFormat) {
    const std::string icon = std::string("\0\0\1\0\1\0\x10\x10", 8) + std::string(192, '\x55');
    std::string flipped = icon;
    flipped[100] ^= 0x01;
    CheckedFinds checked;
    checked.Keep(View(icon), Format::ICO, true);
    checked.Keep(View("BM" + icon), Format::BMP, false);
    const struct {
        const char* what;
        std::string bytes;
        Format format;
        std::optional<bool> answer;
    } cases[] = {
        {"the same bytes", icon, Format::ICO, true},
        {"the same bytes as a cursor", icon, Format::CUR, std::nullopt},
        {"one bit flipped", flipped, Format::ICO, std::nullopt},
        {"cut by a byte", icon.substr(0, icon.size() - 1), Format::ICO, std::nullopt},
        {"a byte more", icon + "\n", Format::ICO, std::nullopt},
        {"nothing", "", Format::ICO, std::nullopt},
        {"a refused find", "BM" + icon, Format::BMP, false},
        {"a refused find's tail", icon, Format::BMP, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(checked.Answer(View(c.bytes), c.format), c.answer) << c.what;
}

TEST(CheckedFinds, KeepsNoLargeFindAndLetsAllGoWhenFull) {
    CheckedFinds checked;
    const std::string large(CheckedFinds::kMostFindBytes + 1, 'x');
    checked.Keep(View(large), Format::PNG, true);
    EXPECT_EQ(checked.Answer(View(large), Format::PNG), std::nullopt);
    EXPECT_EQ(checked.BytesKept(), 0u);

    // Finds that differ in their first bytes, until the next one would pass the total.
    std::vector<std::string> finds;
    while ((finds.size() + 1) * CheckedFinds::kMostFindBytes <= CheckedFinds::kMostBytes) {
        std::string find(CheckedFinds::kMostFindBytes, '\0');
        const std::size_t k = finds.size();
        std::memcpy(find.data(), &k, sizeof k);
        finds.push_back(find);
        checked.Keep(View(find), Format::BMP, finds.size() % 2 == 0);
    }
    for (std::size_t k = 0; k < finds.size(); ++k) EXPECT_EQ(checked.Answer(View(finds[k]), Format::BMP), (k + 1) % 2 == 0);
    checked.Keep(View(finds.front()), Format::BMP, true);  // kept already: the first answer stays
    EXPECT_EQ(checked.Answer(View(finds.front()), Format::BMP), false);
    EXPECT_EQ(checked.BytesKept(), finds.size() * CheckedFinds::kMostFindBytes);

    const std::string next = "one more find";
    checked.Keep(View(next), Format::GIF, true);
    EXPECT_EQ(checked.Answer(View(next), Format::GIF), true);
    EXPECT_EQ(checked.Answer(View(finds.back()), Format::BMP), std::nullopt);
    EXPECT_EQ(checked.BytesKept(), next.size());
}

}  // namespace
}  // namespace scan
