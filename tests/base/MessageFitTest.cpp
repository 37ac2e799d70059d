#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/MessageFit.h"

namespace {

// Every character 7 pixels wide, as a plain model of a font.
int Width(std::string_view line) { return static_cast<int>(line.size()) * 7; }

// The lines of a fitted text, whatever their line ends.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

std::string WithoutBreaks(std::string text) {
    for (std::size_t at; (at = text.find(base::kFitBreak)) != std::string::npos;)
        text.erase(at, base::kFitBreak.size());
    return text;
}

TEST(MessageFit, LongLinesWrapAtTheLastBlankOrBackslashThatFitsAndShortLinesStay) {
    struct Case {
        const char* what;
        std::string text;
        int maxChars;
        std::size_t maxLines;
        std::string fitted;
    };
    const Case cases[] = {
        {"fits", "Scan stopped.\rNot scanned: 3 files", 40, 10,
         "Scan stopped.\rNot scanned: 3 files"},
        {"blanks", "one two three four", 9, 10, "one two \r\nthree \r\nfour"},
        {"a path after its backslashes", "rest of C:\\first\\second\\third.bin", 12, 10,
         "rest of C:\\\r\nfirst\\\r\nsecond\\\r\nthird.bin"},
        {"no break at all", "abcdefghij", 4, 10, "abcd\r\nefgh\r\nij"},
        {"line ends kept", "a\r\nb\nc\rdddddd", 3, 10, "a\r\nb\nc\rddd\r\nddd"},
        {"too many lines: shortened in the middle", "Stopped.\rC:\\aaaaaaaaaa\\bbbbbbbbbb", 12, 2,
         "Stopped.\rC:\\aa...bbbb"},
        {"too many lines even so: the middle lines go", "1\r2\r3\r4\r5\r6", 5, 4, "1\r2\r...\r\n6"},
        {"one line", "1\r2\r3", 5, 1, "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(base::FitMessage(c.text, c.maxChars * 7, c.maxLines, Width), c.fitted);
    }
}

TEST(MessageFit, ShorteningKeepsTheStartAndTheEnd) {
    EXPECT_EQ(base::ShortenInMiddle("C:\\treetest\\c_new", 17 * 7, Width), "C:\\treetest\\c_new");
    EXPECT_EQ(base::ShortenInMiddle("C:\\treetest\\c_new", 9 * 7, Width), "C:\\...new");
    EXPECT_EQ(base::ShortenInMiddle("C:\\treetest\\c_new", 2 * 7, Width), "...");
}

// Messages made of blanks, paths and line breaks of every length: every line fits (but for the
// blank it was broken after), the lines are no more than allowed, and a text that only needed
// wrapping reads the same without the breaks.
TEST(MessageFit, SeededMessagesAlwaysFitAndLoseNothingWhenWrapped) {
    std::mt19937 random(65);
    const char pieces[] = "abcdefghij\\\\  .";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = std::uniform_int_distribution<int>(0, 400)(random);
        for (int k = 0; k < length; ++k) {
            const int p = std::uniform_int_distribution<int>(0, 60)(random);
            text += p == 0 ? '\r' : pieces[p % (sizeof pieces - 1)];
        }
        const int maxChars = std::uniform_int_distribution<int>(3, 80)(random);
        const std::size_t maxLines = std::uniform_int_distribution<std::size_t>(1, 40)(random);
        const std::string fitted = base::FitMessage(text, maxChars * 7, maxLines, Width);
        SCOPED_TRACE(text + " / " + std::to_string(maxChars) + " x " + std::to_string(maxLines));
        const std::vector<std::string> lines = LinesOf(fitted);
        EXPECT_LE(lines.size(), maxLines);
        for (const std::string& line : lines) {
            // The blank a line was broken after is not counted.
            const std::size_t shown = line.size() - (!line.empty() && line.back() == ' ');
            EXPECT_LE(shown, static_cast<std::size_t>(maxChars)) << line;
        }
        if (fitted.find(base::kFitLeftOut) == std::string::npos) {
            EXPECT_EQ(WithoutBreaks(fitted), text);
        }
    }
}

}  // namespace
