/*
 * Deletes registry keys and reads or writes single values, either under a key the caller has open
 * or under one opened by root and subkey. OpenKey covers both cases, so the read and write
 * functions only test Get() for null and leave closing to its destructor. Root names go through
 * GetRootKeyFromName, which also accepts a handle written as a number.
 */
#include "services/Registry.h"

#include <cctype>
#include <cstdlib>
#include <cstdint>

#include "base/Rounding.h"
#include "services/Text.h"

namespace services {
namespace {

constexpr DWORD kValueBuffer = 256;

// Borrows a given key or opens its own, and closes only the one it opened. Copying is disabled
// because two copies would close the same handle twice. After a failed open Get() is null.
class OpenKey {
public:
    OpenKey(HKEY given, HKEY root, const std::string& subKey, REGSAM access) : key_(given) {
        if (key_) return;
        if (RegOpenKeyExA(root, subKey.c_str(), 0, access, &key_) != ERROR_SUCCESS) {
            key_ = nullptr;
        } else {
            owned_ = true;
        }
    }
    ~OpenKey() {
        if (owned_) RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
    bool owned_ = false;
};

// The multi-string answer kept for callers that never ask for the raw block: up to the last
// separator before the last string's text.
std::string MultiStringText(const std::string& value) {
    // Trailing NULs are skipped first, so the terminators don't count as separators. "a\0b\0c\0\0"
    // gives "a\0b": the last string is dropped. With a single string there is no separator before
    // it, and its text is returned.
    const auto lastText = value.find_last_not_of('\0');
    if (lastText == std::string::npos) return "";
    const auto separator = value.rfind('\0', lastText);
    if (separator == std::string::npos) return TrimAtNull(value);
    return value.substr(0, separator);
}

// The decimal number a text starts with (after blanks), 0 when it starts with none.
double LeadingNumber(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    std::size_t end = i;
    if (text[end] == '-' || text[end] == '+') ++end;
    const std::size_t digits = end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    }
    // A sign or a point without digits is no number: "-", "." and "+." all give 0, while "5." and
    // ".5" pass.
    if (end == digits || (end == digits + 1 && text[digits] == '.')) return 0;
    // Only the scanned characters reach strtod, so its wider syntax is not used: "1e5" gives 1 and
    // "0x10" gives 0.
    return std::strtod(text.substr(i, end - i).c_str(), nullptr);
}

}  // namespace

bool DeleteRegistryKey(HKEY root, const std::string& key) {
    return RegDeleteKeyA(root, key.c_str()) == ERROR_SUCCESS;
}

LONG SetRegistryString(HKEY hKey, HKEY rootKey, const std::string& subKey,
                       const std::string& valueName, const std::string& data) {
    // The access mask applies only when the key is opened here; a key passed in must already allow
    // setting values.
    OpenKey key(hKey, rootKey, subKey, KEY_ALL_ACCESS);
    if (!key.Get()) return kRegistryOpenFailed;
    const LONG result = RegSetValueExA(key.Get(), valueName.c_str(), 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(data.c_str()),
                                       static_cast<DWORD>(data.size() + 1));
    return result == ERROR_SUCCESS ? kRegistryWritten : kRegistryWriteFailed;
}

std::string GetRegistryString(HKEY hKey, const std::string& rootName, const std::string& subKey,
                              const std::string& valueName, bool rawMultiString) {
    OpenKey key(hKey, GetRootKeyFromName(rootName), subKey, KEY_QUERY_VALUE);
    if (!key.Get()) return "";
    char buffer[kValueBuffer] = {};
    DWORD type = 0;
    DWORD size = kValueBuffer;
    // A value longer than the buffer makes the query fail with ERROR_MORE_DATA, so it reads as ""
    // and is never cut short.
    if (RegQueryValueExA(key.Get(), valueName.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
        return "";
    }
    if (size > kValueBuffer) size = kValueBuffer;
    if (type == REG_SZ) return TrimAtNull(std::string(buffer, size));
    if (type == REG_MULTI_SZ) {
        // The whole buffer is returned whatever the value's size; the bytes behind the data are
        // NUL from the initialisation.
        if (rawMultiString) return std::string(buffer, kValueBuffer);
        return MultiStringText(std::string(buffer, size));
    }
    return "";
}

HKEY GetRootKeyFromName(const std::string& rootName) {
    if (rootName == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
    if (rootName == "HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
    if (rootName == "HKEY_USERS") return HKEY_USERS;
    if (rootName == "HKEY_DYN_DATA") return HKEY_DYN_DATA;
    // A 32-bit value, sign-extended as the predefined roots are in a 64-bit build.
    const auto value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(base::RoundToInt64(LeadingNumber(rootName))));
    return reinterpret_cast<HKEY>(static_cast<std::intptr_t>(value));
}

}  // namespace services
