/*
 * Reads what the commands need out of a find's path, and builds the texts they show. The path
 * helpers work on the characters alone and do not touch the disk. FindNumber and FindNumberPrefix
 * first cut the path down with FindFileName, so an underscore in a folder name does not count. The
 * sound-or-video test is driven by a table with one row for each place that asks.
 */
#include "browser/rules/FindRules.h"

#include <array>
#include <charconv>

#include "base/Text.h"

namespace browser {
namespace {

struct MediaList {
    MediaTest test;
    bool twoLetterCodes;  // read ".xm" as the last three characters when no point leads four
    // Shorter lists are padded with empty strings, which the search has to skip.
    std::array<std::string_view, 10> endings;
};

// The four lists differ on ".asf" and ".xm"; the tests that read four characters never see
// ".xm" as an ending.
constexpr std::array<MediaList, 4> kMediaLists{{
    {MediaTest::Activate,
     true,
     {".mid", ".mp3", ".avi", ".wav", ".bik", ".flc", ".swf", ".ogg", ".asf", ".xm"}},
    {MediaTest::View,
     true,
     {".mid", ".mp3", ".avi", ".wav", ".bik", ".flc", ".swf", ".ogg", ".xm", ""}},
    {MediaTest::EditMenu,
     false,
     {".mid", ".mp3", ".avi", ".wav", ".bik", ".flc", ".swf", ".ogg", ".asf", ""}},
    {MediaTest::PopupDefault,
     false,
     {".mid", ".mp3", ".avi", ".wav", ".bik", ".flc", ".swf", ".ogg", "", ""}},
}};

std::string_view LastChars(std::string_view text, std::size_t n) {
    return text.size() <= n ? text : text.substr(text.size() - n);
}

}  // namespace

std::string FindFileName(std::string_view path) {
    const auto slash = path.rfind('\\');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FindFolder(std::string_view path) {
    const auto slash = path.rfind('\\');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// The whole text before the first "_" must be a number: "12_a.gif" gives 12, "12a_b.gif" stops at
// the "a" and gives nothing, and a value too large for 32 bits fails too. A leading minus is
// accepted, so "-5_a.gif" gives -5 and callers that need a real find number test for at least 1.
std::optional<std::int32_t> FindNumber(std::string_view path) {
    const std::string name = FindFileName(path);
    const auto bar = name.find('_');
    if (bar == std::string::npos || bar == 0) {
        return std::nullopt;
    }
    std::int32_t n = 0;
    const char* end = name.data() + bar;
    const auto [ptr, ec] = std::from_chars(name.data(), end, n);
    if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return n;
}

std::string FindNumberPrefix(std::string_view path) {
    const std::string name = FindFileName(path);
    const auto bar = name.find('_');
    return bar == std::string::npos ? std::string() : name.substr(0, bar + 1);
}

std::string FindFormatCode(std::string_view path) {
    // Three characters cover both code lengths: "a.gif" gives "GIF", while "a.xm" gives ".xm" and,
    // without its point, "XM".
    std::string code(LastChars(path, 3));
    if (!code.empty() && code.front() == '.') {
        code.erase(0, 1);
    }
    for (char& c : code) {
        // Only a to z are changed, so the result does not depend on the locale.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return code;
}

bool IsSoundOrVideo(std::string_view path, MediaTest test) {
    const std::string lower = base::LowerCase(path);
    for (const MediaList& list : kMediaLists) {
        if (list.test != test) {
            continue;
        }
        std::string_view ending = LastChars(lower, 4);
        // For "a.xm" the last four characters start with "a", so the last three, ".xm", are
        // compared instead. Lists without this flag compare "a.xm" as it stands and find no match.
        if (list.twoLetterCodes && !ending.empty() && ending.front() != '.') {
            ending = LastChars(lower, 3);
        }
        for (std::string_view e : list.endings) {
            // Without the test for empty entries, an empty path would match the padding.
            if (!e.empty() && e == ending) {
                return true;
            }
        }
    }
    return false;
}

std::string FileErrorText(unsigned long systemError) {
    switch (systemError) {
        case 2:  // file not found
        case 3:  // path not found
            return "53 - File not found";
        case 5:  // access denied
            return "70 - Permission denied";
        case 80:   // file exists
        case 183:  // already exists
            return "58 - File already exists";
        case 123:  // invalid name
            return "52 - Bad file name or number";
        default:  // sharing and lock violations among them
            return "75 - Path/File access error";
    }
}

// With three names and `most` at 2, the text is the count and word, `lead`, two names, and then
// "..." after one more separator. With `most` at 0, or no names, it ends after the count and word.
std::string NamedFinds(std::string_view filesWord, const std::vector<std::string>& names, std::size_t most,
                       std::string_view lead, std::string_view separator) {
    if (names.size() == 1) return names.front();
    std::string text = std::to_string(names.size()) + " " + std::string(filesWord);
    if (names.empty() || most == 0) return text;
    text += lead;
    for (std::size_t k = 0; k < names.size() && k < most; ++k) {
        if (k > 0) text += separator;
        text += names[k];
    }
    if (names.size() > most) {
        text += separator;
        text += "...";
    }
    return text;
}

}  // namespace browser
