// Online state through the platform seam, and real downloads from a loopback server.

#include "LoopbackServer.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "services/Online.h"
#include "services/ShellPlatform.h"

using namespace services;

namespace {

// Answers the connection query from two fields and leaves the other platform calls as they are, so
// the test needs no network.
class ConnectionPlatform : public SystemShellPlatform {
public:
    BOOL connected = FALSE;
    DWORD flags = 0;
    BOOL ConnectedState(DWORD& out) override {
        out = flags;
        return connected;
    }
};

TEST(Online, ConnectionStates) {
    struct Case {
        BOOL connected;
        DWORD flags;
        bool internet, lan, modem, online;
    };
    // Flag bit 1 stands for a modem and bit 2 for a LAN. IsOnline is true as soon as one of the
    // other three answers is: with FALSE and 2 there is no internet, but the LAN bit is enough.
    const Case cases[] = {
        {FALSE, 0, false, false, false, false}, {TRUE, 0, true, false, false, true},
        {FALSE, 2, false, true, false, true},  // a LAN connection alone is online
        {FALSE, 1, false, false, true, true},   {TRUE, 3, true, true, true, true},
        {FALSE, 4, false, false, false, false},  // a proxy bit alone is not
    };
    ConnectionPlatform platform;
    // Installed once for the whole loop. The rows only change the platform's fields, and the
    // platform outlives this guard because it is declared first.
    ScopedShellPlatform use(platform);
    for (const Case& c : cases) {
        platform.connected = c.connected;
        platform.flags = c.flags;
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(IsInternetConnected(), c.internet);
        EXPECT_EQ(IsLanConnection(), c.lan);
        EXPECT_EQ(IsModemConnection(), c.modem);
        EXPECT_EQ(IsOnline(), c.online);
    }
}

TEST(Online, DownloadsFromALoopbackServer) {
    const std::string body = "6.4\r\nnewest version\r\n";
    testing_support::LoopbackServer server("/gleaner.dat", body);
    testing_support::TempDir dir;
    const std::string file = dir.File("gleaner.dat");
    testing_support::WriteFile(file, "6.3\r\n");

    // 0 means success, and the older file at the target is replaced.
    EXPECT_EQ(DownloadUrlToFile(server.Url("/gleaner.dat"), file), 0);
    EXPECT_EQ(testing_support::ReadFile(file), body);

    // A failed download leaves the file that was there, and no partial file beside it.
    testing_support::WriteFile(file, "kept");
    EXPECT_NE(DownloadUrlToFile(server.Url("/missing.dat"), file), 0);
    EXPECT_EQ(testing_support::ReadFile(file), "kept");
    EXPECT_EQ(GetFileAttributesA((file + ".download").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Online, DownloadsOnlyWebAddresses) {
    testing_support::TempDir dir;
    const std::string source = dir.File("secret.txt");
    testing_support::WriteFile(source, "local");
    const std::string file = dir.File("copy.txt");
    // A file address, a bare path, another protocol and an empty string. Each is refused as an
    // invalid argument, and no target file appears.
    const std::string urls[] = {"file:///" + source, source, "ftp://127.0.0.1/x", ""};
    for (const std::string& url : urls) {
        EXPECT_EQ(DownloadUrlToFile(url, file), E_INVALIDARG) << url;
    }
    EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
