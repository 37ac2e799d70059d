/*
 * Checks how the text of a command line becomes something to scan: the program's own path is cut
 * off, quotes are stripped, the possible spellings of a path are listed, a relative path is
 * completed and the result is classified. The functions are called one by one with plain text, and
 * what the file system would say comes in as a PathProbe filled by the row, so the files named
 * need not exist. Each test walks a table and prints the input of a row that fails.
 */
#include "mainwindow/core/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mainwindow {
namespace {

// The two ends are independent: a lone quote at either one goes, and a doubled pair loses only its
// outer quotes. A text that is a single quote gives an empty string, so the same character must
// not be taken off twice. Quotes inside the text stay.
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

// The paths an argument may name: as the quotes leave it, then without what follows the closing
// quote; forward slashes as backslashes, except in the literal form.
TEST(CommandLine, PathsToTryTakeOffTrailingBlanksAndReadSlashesAsBackslashes) {
    const struct {
        std::string text;
        // The order counts, since whole vectors are compared: the text as typed comes first, the
        // trimmed one second. A blank after the closing quote hides that quote from the stripping,
        // so the first spelling still contains it. A blank inside the quotes is part of the name
        // and yields no second spelling.
        std::vector<std::string> paths;
    } rows[] = {
        {"", {""}},
        {"\"", {""}},
        {"C:\\a\\b.bin", {"C:\\a\\b.bin"}},
        {"Z:/folder/file.bin", {"Z:\\folder\\file.bin"}},
        {"\"Z:/folder/file.bin\"", {"Z:\\folder\\file.bin"}},
        {"\"C:\\a b\\c.bin\" ", {"C:\\a b\\c.bin\" ", "C:\\a b\\c.bin"}},
        {"\"C:\\a b\\c.bin\"\t \t", {"C:\\a b\\c.bin\"\t \t", "C:\\a b\\c.bin"}},
        {"\"C:\\folder\\\" ", {"C:\\folder\\\" ", "C:\\folder\\"}},
        {"C:\\name ", {"C:\\name ", "C:\\name"}},
        {"\"C:\\name \"", {"C:\\name "}},
        {"\\\\?\\C:\\a/b", {"\\\\?\\C:\\a/b"}},
        // The literal form of a path the plain rules read alike is taken in its plain form.
        {"\\\\?\\Z:\\tmp\\corpus", {"Z:\\tmp\\corpus"}},
        {"\"\\\\?\\UNC\\server\\share\\x.bin\"", {"\\\\server\\share\\x.bin"}},
        {"\\\\?\\C:\\name.", {"\\\\?\\C:\\name."}},
        {"\\\\?\\C:\\a\\nul", {"\\\\?\\C:\\a\\nul"}},
        {"  ", {"  ", ""}},
    };
    // The literal prefix is dropped only where the plain form means the same file. It stays for a
    // name ending in a dot, for nul and for a path with a forward slash, which plain Windows rules
    // would read differently.
    for (const auto& r : rows) {
        EXPECT_EQ(CommandLinePaths(r.text), r.paths) << r.text;
    }
}

// A path that ends in a backslash gives the folder itself, because that backslash is the last one.
// Only a drive's root keeps its backslash in the result, and a path without any gives an empty
// text.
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

// A quoted program path ends at its closing quote, so the blanks in it do not cut it short; an
// unquoted one ends at the first blank. The blanks between are skipped, but the argument keeps its
// own quotes for a later step. An unclosed quote takes the whole line and leaves no argument.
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
        // Fields a row does not name are false. Something that exists but neither opens nor is a
        // folder, like the locked file, still counts as a file. CON is refused by its name alone,
        // with isDevice unset, while the pipe is refused because of isDevice.
        PathProbe probe;
        ArgumentKind kind;
    } rows[] = {
        {"", {}, ArgumentKind::None},
        {"C:\\a<b", {.invalidName = true}, ArgumentKind::InvalidName},
        {"C:\\a.txt", {.opensAsFile = true, .exists = true}, ArgumentKind::File},
        {"C:\\Tools", {.isFolder = true, .exists = true}, ArgumentKind::Folder},
        {"C:\\locked.txt", {.exists = true}, ArgumentKind::File},
        {"C:\\missing", {}, ArgumentKind::NotFound},
        // Text that is no path is not found, whatever the platform thinks of it as a name.
        {"some words?", {.invalidName = true}, ArgumentKind::NotFound},
        {"a\"b", {.invalidName = true}, ArgumentKind::NotFound},
        {"C:a?", {.invalidName = true}, ArgumentKind::InvalidName},
        // Devices are never files to scan.
        {"CON", {.opensAsFile = true, .exists = true}, ArgumentKind::NotFound},
        {"C:\\pipe", {.opensAsFile = true, .exists = true, .isDevice = true}, ArgumentKind::NotFound},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ClassifyArgument(r.argument, r.probe), r.kind) << r.argument;
    }
}

// Only the last part of a path counts, without regard to case, extension or blanks before the
// extension. COM1 is a device, but COM0 and COM10 are not.
TEST(CommandLine, DeviceNamesAreKnownAsThePlatformReadsThem) {
    const std::pair<const char*, bool> rows[] = {
        {"CON", true},         {"con", true},          {"NUL", true},
        {"nul.txt", true},     {"Aux .bin", true},     {"PRN:", true},
        {"C:\\x\\COM1", true},  {"lpt9", true},         {"C:NUL", true},
        {"CONIN$", true},      {"conout$.log", true},  {"\\\\.\\C:", true},
        {"//./PhysicalDrive0", true},
        {"COM0", false},       {"COM10", false},       {"console", false},
        {"C:\\CON\\a.txt", false}, {"nul_x.bin", false},   {"", false},
        {"C:\\", false},        {"\\\\server\\share\\aux1", false},
    };
    for (const auto& [path, device] : rows) {
        EXPECT_EQ(IsDeviceName(path), device) << path;
    }
}

// A relative path names the folder the working folder leads to, as the tree and the lists name it.
TEST(CommandLine, ARelativePathIsTakenFromTheWorkingFolder) {
    const char* from = "C:\\Program Files\\Kelvora Gleaner";
    // Climbing stops at the root: four steps up from a folder two levels deep give the root of C.
    // "C:here" continues from the working folder because the drive is the same, while "D:there"
    // starts at the root of D.
    const std::pair<const char*, const char*> rows[] = {
        {"..\\stop", "C:\\Program Files\\stop"},
        {"sub\\.\\deeper", "C:\\Program Files\\Kelvora Gleaner\\sub\\deeper"},
        {"../../x/y", "C:\\x\\y"},
        {"..\\..\\..\\..", "C:\\"},
        {"dot.\\name ", "C:\\Program Files\\Kelvora Gleaner\\dot.\\name "},  // kept as named
        {"\\root\\f", "C:\\root\\f"},
        {"C:here", "C:\\Program Files\\Kelvora Gleaner\\here"},
        {"D:there", "D:\\there"},
        {"C:\\abs\\..\\as is.", "C:\\abs\\..\\as is."},  // from a root: as it stands
        {"c:/folder/sub", "c:/folder/sub"},
        {"\\\\server\\share\\f", "\\\\server\\share\\f"},
        {"\\\\?\\C:\\long", "\\\\?\\C:\\long"},
    };
    for (const auto& [path, full] : rows) EXPECT_EQ(PathFromFolder(path, from), full) << path;
}

}  // namespace
}  // namespace mainwindow
