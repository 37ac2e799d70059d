// The update check: the first record of gleaner.dat, the versions it accepts, and the whole
// check against a loopback server.

// The loopback server's winsock2.h goes before windows.h.
#include "services/LoopbackServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "forms/MsgBox.h"
#include "mainwindow/UpdateCheck.h"

namespace mainwindow {
namespace {

// A record as a random-access write of a text leaves it: type, length, the text.
std::string Record(std::uint16_t type, std::uint16_t length, const std::string& text) {
    // The values go out low byte first, so type 8 and length 3 with "6.4" give the bytes 08 00 03
    // 00 36 2E 34. The length is whatever the caller passes and is never taken from the text,
    // which lets a case declare 10 bytes and supply three.
    std::string bytes;
    for (const std::uint16_t v : {type, length}) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>(v >> 8);
    }
    return bytes + text;
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A length of 124 is read and 125 is refused. A zero length gives nullopt rather than an empty
// string, and so does a file that ends before its declared length. The three-byte file passes an
// explicit count to std::string, because its second byte is zero and would otherwise end the text.
TEST(UpdateCheckRecord, ReadsTheTextOfTheFirstRecordOnly) {
    // With the four header bytes this makes 128. The case one character longer really holds its
    // 125 characters, so its refusal comes from the limit and not from missing text.
    const std::string longest(124, '7');
    struct Case {
        const char* what;
        std::string file;
        std::optional<std::string> text;
    } cases[] = {
        {"text", Record(8, 3, "6.4"), "6.4"},
        {"text with a second record after it", Record(8, 3, "6.4") + std::string(200, 'x'), "6.4"},
        {"the longest text that fits", Record(8, 124, longest), longest},
        {"longer than the record", Record(8, 125, longest + "8"), std::nullopt},
        {"shorter than its length", Record(8, 10, "6.4"), std::nullopt},
        {"empty text", Record(8, 0, ""), std::nullopt},
        {"another type", Record(2, 3, "6.4"), std::nullopt},
        {"empty file", "", std::nullopt},
        {"three bytes", std::string("\x08\x00\x03", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadVersionRecord(Bytes(c.file)), c.text) << c.what;
    }
}

// Both parts are read as whole numbers, so "6.03" equals 6.3 while "6.30" is minor version 30.
// Nothing may stand before or after the digits, not even a blank. Nine digits are accepted and ten
// refused; any nine-digit number fits a 32-bit int.
TEST(UpdateCheckRecord, AcceptsOnlyDigitsPointDigits) {
    struct Case {
        const char* text;
        std::optional<Version> version;
    } cases[] = {
        {"6.3", Version{6, 3}},       {"6.30", Version{6, 30}},   {"10.0", Version{10, 0}},
        {"6.03", Version{6, 3}},      {"6", std::nullopt},        {"6.", std::nullopt},
        {".3", std::nullopt},         {"6.3.1", std::nullopt},    {"6.3 ", std::nullopt},
        {"v6.3", std::nullopt},       {"-6.3", std::nullopt},     {"6.3<br>", std::nullopt},
        {"1234567890.1", std::nullopt}, {"123456789.1", Version{123456789, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseVersion(c.text), c.version) << c.text;
    }
    // The minor part compares as a number, not as a decimal fraction: 3 is below 30, though 6.3
    // and 6.30 would be equal as decimals.
    EXPECT_LT(Version(6, 3), Version(6, 30));
    EXPECT_LT(Version(6, 9), Version(7, 0));
}

// One check against a server that serves `body` as /gleaner.dat.
struct Check {
    testing_support::TempDir dir;
    forms::RecordingMessageSink messages;
    // Counted by the callback that Run hands over, so a test sees both whether the home page was
    // opened and how often.
    int homePageOpened = 0;

    void Run(const std::string& site, bool manual) {
        // The running version is fixed at 6.3, and the expected answers below are relative to it.
        // The folder is passed with its trailing backslash.
        RunUpdateCheck({.site = site,
                        .folder = dir.Path().string() + "\\",
                        .running = {6, 3},
                        .manual = manual,
                        .openHomePage = [this] { ++homePageOpened; }});
    }
    void Serve(const std::string& body, bool manual) {
        // The server is a local, so it lasts only as long as Run. The tests read the messages and
        // the file straight afterwards, so the check has to be finished when RunUpdateCheck
        // returns.
        testing_support::LoopbackServer server("/gleaner.dat", body);
        Run(server.Url(""), manual);
    }
    std::string DownloadedFile() const { return dir.File("gleaner.dat"); }
};

TEST(UpdateCheck, OffersOnlyANewerVersion) {
    struct Case {
        const char* file;
        bool offered;
    } cases[] = {
        {"6.4", true}, {"7.0", true}, {"6.30", true}, {"6.3", false},
        {"6.03", false}, {"6.2", false}, {"5.9", false}, {"6.4 beta", false},
    };
    for (const Case& c : cases) {
        for (const bool manual : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (manual ? " manual" : " at start-up"));
            // A new Check for each round starts with no messages, a zero count and its own folder,
            // so no round sees the file of the one before.
            Check check;
            // Queued before the check runs, because the question is asked and answered inside
            // Serve.
            check.messages.QueueAnswer(IDYES);
            check.Serve(Record(8, static_cast<std::uint16_t>(std::string(c.file).size()), c.file),
                        manual);
            const auto& calls = check.messages.Calls();
            if (c.offered) {
                // ASSERT rather than EXPECT, since calls[0] is read next and must exist.
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].prompt,
                          "New version of Kelvora Gleaner is available.\r\rYour Version: 6.3\r"
                          "New Version: " + std::string(c.file) +
                              "\r\rWould you like to download it now?");
                EXPECT_EQ(calls[0].style, UINT(MB_YESNO | MB_ICONQUESTION));
                EXPECT_EQ(check.homePageOpened, 1);
            } else if (manual) {
                // "6.4 beta" ends up here too: a text that is no version counts as nothing newer,
                // and a manual check still answers with the "latest version" message.
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].prompt, "You have already the latest version of Kelvora Gleaner.");
                EXPECT_EQ(calls[0].style, UINT(MB_OK));
            } else {
                EXPECT_TRUE(calls.empty());
            }
        }
    }
}

TEST(UpdateCheck, NoMeansNoHomePage) {
    Check check;
    check.messages.QueueAnswer(IDNO);
    check.Serve(Record(8, 3, "6.4"), true);
    EXPECT_EQ(check.messages.Calls().size(), 1u);
    EXPECT_EQ(check.homePageOpened, 0);
}

TEST(UpdateCheck, AServerThatIsDownIsReportedOnlyOnAManualCheck) {
    for (const bool manual : {true, false}) {
        Check check;
        // The leftover names 6.4, newer than the running 6.3. If the check read it after the
        // failed download, it would offer an update instead of reporting the connection or staying
        // silent.
        testing_support::WriteFile(check.DownloadedFile(), Record(8, 3, "6.4"));
        std::string site;
        {
            // Built only to obtain an address. The block ends before Run, so the check calls on a
            // server that is already destroyed.
            testing_support::LoopbackServer gone("/gleaner.dat", "");
            site = gone.Url("");
        }
        check.Run(site, manual);
        const auto& calls = check.messages.Calls();
        if (manual) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].prompt, "Connection with server is not available.");
            EXPECT_EQ(calls[0].Icon(), UINT(MB_ICONERROR));
        } else {
            EXPECT_TRUE(calls.empty());
        }
        // The file of the last check went first, so nothing stale is read.
        EXPECT_EQ(GetFileAttributesA(check.DownloadedFile().c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

TEST(UpdateCheck, AFileMissingOnTheServerCountsAsNoConnection) {
    Check check;
    testing_support::LoopbackServer server("/other.dat", "x");
    // Run is called directly because Serve would publish gleaner.dat. The server answers here, yet
    // the message is the same as for one that is down.
    check.Run(server.Url(""), true);
    ASSERT_EQ(check.messages.Calls().size(), 1u);
    EXPECT_EQ(check.messages.Calls()[0].prompt, "Connection with server is not available.");
}

TEST(UpdateCheck, TheDownloadedFileStaysUntilTheNextCheck) {
    Check check;
    const std::string body = Record(8, 3, "6.3");
    check.Serve(body, false);
    EXPECT_EQ(testing_support::ReadFile(check.DownloadedFile()), body);
    // Windows refuses to delete or overwrite a read-only file, so the second check has to deal
    // with the attribute before its download can land.
    SetFileAttributesA(check.DownloadedFile().c_str(), FILE_ATTRIBUTE_READONLY);
    check.Serve(Record(8, 3, "6.4"), false);  // a read-only leftover is replaced too
    EXPECT_EQ(testing_support::ReadFile(check.DownloadedFile()), Record(8, 3, "6.4"));
}

}  // namespace
}  // namespace mainwindow
