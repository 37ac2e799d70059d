// Registry values written, read and deleted in the test prefix's own registry.

#include "services/Registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace services;

namespace {

constexpr char kRoot[] = "Software\\KgServicesTest";
// Lies below kRoot, so deleting the root's tree removes both keys.
constexpr char kVerb[] = "Software\\KgServicesTest\\Verb";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an interrupted earlier run may have left. The result is ignored because the
        // key is normally absent.
        RegDeleteTreeA(HKEY_CURRENT_USER, kRoot);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kVerb, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kRoot); }

    // Reads a value directly through the platform, so that the functions under test are not
    // checked with themselves. The bytes come back whole, terminating NUL included.
    static std::string RawValue(const char* name, DWORD& type, DWORD& size) {
        char buffer[1024] = {};
        size = sizeof buffer;
        // RRF_NOEXPAND keeps an expandable string as it was stored instead of replacing its
        // variables.
        if (RegGetValueA(HKEY_CURRENT_USER, kVerb, name, RRF_RT_ANY | RRF_NOEXPAND, &type, buffer,
                         &size) != ERROR_SUCCESS) {
            return "<missing>";
        }
        return std::string(buffer, size);
    }
    // Stores the bytes as given, so the caller must supply the terminating NUL and can write data
    // of unusual types or lengths.
    static void WriteRaw(const char* name, DWORD type, const std::string& bytes) {
        RegSetKeyValueA(HKEY_CURRENT_USER, kVerb, name, type, bytes.data(),
                        static_cast<DWORD>(bytes.size()));
    }
};

TEST_F(RegistryTest, WritesStringValues) {
    const std::string command = "\"C:\\Program Files\\Kelglean.exe\" \"%1\"";
    // An empty value name addresses the key's default value.
    EXPECT_EQ(SetRegistryString(nullptr, HKEY_CURRENT_USER, kVerb, "", command), kRegistryWritten);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RawValue("", type, size), command + '\0');
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The stored size counts the terminating NUL.
    EXPECT_EQ(size, command.size() + 1);

    HKEY open = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kVerb, 0, KEY_ALL_ACCESS, &open), ERROR_SUCCESS);
    // With an open key given, the root and the path play no part: a null root and a path that does
    // not exist do no harm.
    EXPECT_EQ(SetRegistryString(open, nullptr, "ignored", "Named", "value"), kRegistryWritten);
    // The key given stays open for the caller.
    EXPECT_EQ(RegSetValueExA(open, "Still", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2),
              ERROR_SUCCESS);
    RegCloseKey(open);
    EXPECT_EQ(RawValue("Named", type, size), std::string("value") + '\0');

    // Writing below a key that does not exist fails and must not create it, as the failed open
    // that follows shows.
    EXPECT_EQ(
        SetRegistryString(nullptr, HKEY_CURRENT_USER, "Software\\KgServicesTest\\Missing", "", "x"),
        kRegistryOpenFailed);
    HKEY missing = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\KgServicesTest\\Missing", 0, KEY_READ,
                            &missing),
              ERROR_SUCCESS);
}

TEST_F(RegistryTest, ReadsStringValues) {
    WriteRaw("Plain", REG_SZ, std::string("Kelvora Gleaner\0", 16));
    WriteRaw("Empty", REG_SZ, std::string("\0", 1));
    WriteRaw("Long", REG_SZ, std::string(300, 'x') + '\0');
    // 255 characters and the NUL fill 256 bytes exactly, the longest value that can be read. The
    // 300 characters above do not fit and read as empty, not as a shortened text.
    WriteRaw("Max", REG_SZ, std::string(255, 'y') + '\0');
    WriteRaw("Number", REG_DWORD, std::string("\x05\0\0\0", 4));
    // 15 bytes: 4 for "one", 4 for "two", 6 for "three" and a closing NUL. The plain reading is
    // expected to give the first 7, embedded NUL included.
    WriteRaw("Multi", REG_MULTI_SZ, std::string("one\0two\0three\0\0", 15));
    struct Case {
        const char* name;
        std::string expected;
    };
    const Case cases[] = {
        {"Plain", "Kelvora Gleaner"},          {"Empty", ""},  {"Long", ""},
        {"Max", std::string(255, 'y')},        {"Number", ""}, {"Absent", ""},
        {"Multi", std::string("one\0two", 7)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetRegistryString(nullptr, "HKEY_CURRENT_USER", kVerb, c.name, false), c.expected)
            << c.name;
    }
    const std::string raw = GetRegistryString(nullptr, "HKEY_CURRENT_USER", kVerb, "Multi", true);
    // The raw reading returns the whole 256-byte buffer whatever the length of the value, so only
    // its first 15 bytes are compared.
    EXPECT_EQ(raw.size(), 256u);
    EXPECT_EQ(raw.substr(0, 15), std::string("one\0two\0three\0\0", 15));
    EXPECT_EQ(GetRegistryString(nullptr, "HKEY_CURRENT_USER", "Software\\KgServicesTest\\None",
                                "Plain", false),
              "");
    // This root name is not among the known ones and maps to 0, as RootKeyFromName below shows, so
    // the read finds nothing.
    EXPECT_EQ(GetRegistryString(nullptr, "HKEY_CLASSES_ROOT", kVerb, "Plain", false), "");
}

TEST_F(RegistryTest, DeletesKeysWithoutSubkeys) {
    EXPECT_FALSE(DeleteRegistryKey(HKEY_CURRENT_USER, kRoot));  // it still holds Verb
    EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, kVerb));
    // A second deletion finds no key and reports failure.
    EXPECT_FALSE(DeleteRegistryKey(HKEY_CURRENT_USER, kVerb));
    HKEY gone = nullptr;
    EXPECT_NE(RegOpenKeyExA(HKEY_CURRENT_USER, kVerb, 0, KEY_READ, &gone), ERROR_SUCCESS);
}

// A root as the platform defines it: a 32-bit value, sign-extended in a 64-bit build.
ULONG_PTR Root(std::uint32_t value) {
    // The cast to a signed 32-bit number must come first. 0x80000001 becomes negative there, and
    // widening it to 64 bits then gives 0xFFFFFFFF80000001.
    return static_cast<ULONG_PTR>(static_cast<LONG_PTR>(static_cast<std::int32_t>(value)));
}

TEST(RegistryNames, RootKeyFromName) {
    // Checks the helper against the platform's own constant before the table relies on it.
    EXPECT_EQ(Root(0x80000001), reinterpret_cast<ULONG_PTR>(HKEY_CURRENT_USER));
    // A name that is not a known root is read as a leading number: "  7 keys" gives 7 and "abc"
    // gives 0. Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 2147483649 is
    // 0x80000001 in decimal and ends up as the same root.
    const std::pair<std::string, ULONG_PTR> cases[] = {
        {"HKEY_CURRENT_USER", Root(0x80000001)},
        {"HKEY_LOCAL_MACHINE", Root(0x80000002)},
        {"HKEY_USERS", Root(0x80000003)},
        {"HKEY_DYN_DATA", Root(0x80000006)},
        {"12", 12},
        {"  7 keys", 7},
        {"2.5", 2},
        {"3.5", 4},
        {"HKEY_CLASSES_ROOT", 0},
        {"", 0},
        {"2147483649", Root(0x80000001)},
        {"abc", 0},
    };
    for (const auto& [name, value] : cases) {
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(GetRootKeyFromName(name)), value) << name;
    }
}

}  // namespace
