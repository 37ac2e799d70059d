#include "mainwindow/core/CommandLine.h"

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(CommandLine, StripQuotesRemovesOneQuoteAtEachEnd) {
    const std::pair<std::string, std::string> rows[] = {
        {"", ""},
        {"\"", ""},
        {"\"\"", ""},
        {"\"C:\\Tools\"", "C:\\Tools"},
        {"C:\\Tools\"", "C:\\Tools"},
        {"\"C:\\Tools", "C:\\Tools"},
        {"\"\"C:\\a b\"\"", "\"C:\\a b\""},
        {"C:\\say \"hi\".txt", "C:\\say \"hi\".txt"},
    };
    for (const auto& [text, stripped] : rows) {
        EXPECT_EQ(StripQuotes(text), stripped) << text;
    }
}

TEST(CommandLine, FolderOfPathIsTheTextBeforeTheLastBackslash) {
    const std::pair<std::string, std::string> rows[] = {
        {"C:\\Tools\\a.exe", "C:\\Tools"},
        {"C:\\a.exe", "C:\\"},  // the root, not the drive's current folder
        {"d:\\x", "d:\\"},
        {"C:\\Program Files\\Kelvora Gleaner\\", "C:\\Program Files\\Kelvora Gleaner"},
        {"\\\\server\\share\\a.txt", "\\\\server\\share"},
        {"a.exe", ""},
        {"", ""},
    };
    for (const auto& [path, folder] : rows) {
        EXPECT_EQ(FolderOfPath(path), folder) << path;
    }
}

TEST(CommandLine, TheArgumentFollowsTheProgramsOwnPath) {
    const std::pair<std::string, std::string> rows[] = {
        {"\"C:\\Program Files\\Kelvora Gleaner\\Kelglean.exe\" \"C:\\a b\\c.txt\"",
         "\"C:\\a b\\c.txt\""},
        {"\"C:\\Program Files\\Kelvora Gleaner\\Kelglean.exe\"", ""},
        {"Kelglean.exe   C:\\Tools", "C:\\Tools"},
        {"Kelglean.exe", ""},
        {"\"C:\\unclosed", ""},
    };
    for (const auto& [line, argument] : rows) {
        EXPECT_EQ(ArgumentsAfterProgram(line), argument) << line;
    }
}

TEST(CommandLine, ClassifiesTheArgumentByWhatTheFileSystemSays) {
    struct Row {
        const char* argument;
        PathProbe probe;
        ArgumentKind kind;
    } rows[] = {
        {"", {}, ArgumentKind::None},
        {"C:\\a<b", {.invalidName = true}, ArgumentKind::InvalidName},
        {"C:\\a.txt", {.opensAsFile = true, .exists = true}, ArgumentKind::File},
        {"C:\\Tools", {.isFolder = true, .exists = true}, ArgumentKind::Folder},
        {"C:\\locked.txt", {.exists = true}, ArgumentKind::File},
        {"C:\\missing", {}, ArgumentKind::NotFound},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ClassifyArgument(r.argument, r.probe), r.kind) << r.argument;
    }
}

}  // namespace
}  // namespace mainwindow
