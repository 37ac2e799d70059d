#include "mainwindow/core/FileLabel.h"

#include <gtest/gtest.h>

#include <random>

namespace mainwindow {
namespace {

// A label `width` characters wide, every character one wide.
auto Width(std::size_t width) {
    return [width](std::string_view text) { return text.size() <= width; };
}

TEST(FileLabel, TheNameLosesItsMiddleNeverTheSizeNorItsEnd) {
    const std::string size = "( 614,400 KB )   -  ";
    const std::string name = "and_the_slow_one_with_a_long_name_too_.bin";
    const struct {
        std::size_t width;
        std::string shown;
    } cases[] = {
        {200, size + name},  // fits as it is
        {size.size() + name.size(), size + name},
        {size.size() + name.size() - 1, size + "and_the_slow_one_..._a_long_name_too_.bin"},
        {size.size() + 20, size + "and_the...e_too_.bin"},
        {size.size() + 7, size + "....bin"},  // nothing of the stem left: ".bin" still whole
        {size.size() + 3, size + "....bin"},  // too narrow even so: shown cut at the label's edge
    };
    for (const auto& c : cases) EXPECT_EQ(FitFileLabel(size + name, Width(c.width)), c.shown) << c.width;
}

TEST(FileLabel, NamesWithoutAnExtensionAndTextsWithoutASize) {
    EXPECT_EQ(FitFileLabel("( 1 KB )   -  abcdefghij", Width(20)), "( 1 KB )   -  ab...j");
    EXPECT_EQ(FitFileLabel("abcdefghij.txt", Width(10)), "ab...j.txt");
    // A long "extension" is part of the name.
    EXPECT_EQ(FitFileLabel("abcdefghij.verylongext", Width(10)), "abcd...ext");
    EXPECT_EQ(FitFileLabel("", Width(0)), "");
}

// A long folder shows its drive and its end, with "..." for the middle, as the file label does.
TEST(FolderLabel, ALongFolderKeepsItsStartAndItsEnd) {
    const std::string folder = "C:\\treetest\\" + std::string(200, 'd') + "_end";
    const struct {
        std::string text;
        std::size_t width;
        std::string shown;
    } cases[] = {
        {"C:\\treetest\\c_new", 40, "C:\\treetest\\c_new"},  // fits as it is
        {"C:\\treetest\\c_new", 17, "C:\\treetest\\c_new"},
        {"C:\\treetest\\c_new", 16, "C:\\tree...\\c_new"},
        {folder, 20, "C:\\treete...dddd_end"},
        {"Scan Finished.", 40, "Scan Finished."},
        {"abcdef", 2, "..."},  // too narrow even for "...": shown cut at the label's edge
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FitFolderLabel(c.text, Width(c.width)), c.shown) << c.text << " in " << c.width;
}

// The plain model: the fewest characters taken from the middle of the name's stem, the start
// keeping the odd one, so that the label fits.
std::string Model(const std::string& size, const std::string& name, std::size_t extension, std::size_t width) {
    if (size.size() + name.size() <= width) return size + name;
    const std::size_t stem = name.size() - extension;
    const auto cut = [&](std::size_t n) {
        const std::size_t kept = stem - n;
        const std::size_t head = (kept + 1) / 2;
        return size + name.substr(0, head) + "..." + name.substr(stem - (kept - head));
    };
    for (std::size_t n = 1; n < stem; ++n) {
        if (cut(n).size() <= width) return cut(n);
    }
    return cut(stem);
}

TEST(FileLabel, AgreesWithThePlainModelOverRandomNamesAndWidths) {
    std::mt19937 random(59);
    const std::string letters = "abcdefghijklmnopqrstuvwxyz_0123456789 ";
    for (int round = 0; round < 5000; ++round) {
        const std::string size = "( " + std::to_string(random() % 1000000) + " KB )   -  ";
        std::string stem(1 + random() % 80, ' ');
        for (char& c : stem) c = letters[random() % letters.size()];
        if (stem.front() == ' ') stem.front() = 'x';
        const std::size_t extension = random() % 3 == 0 ? 0 : 2 + random() % 4;  // "." and 1 to 4 letters
        std::string name = stem;
        if (extension > 0) name += "." + std::string(extension - 1, 'e');
        const std::size_t width = random() % (size.size() + name.size() + 10);
        SCOPED_TRACE(size + name + " in " + std::to_string(width));
        EXPECT_EQ(FitFileLabel(size + name, Width(width)), Model(size, name, extension, width));
    }
}

}  // namespace
}  // namespace mainwindow
