/*
 * Reads, writes and deletes string values in the current user's registry. Each call builds the
 * section's path, opens the key with just the access it needs, and lets a scoped handle close it
 * on every return. Nothing is cached between calls, so a read goes to the registry each time.
 * Failures are not thrown: a read falls back to the caller's default, and a write or delete
 * returns false.
 */
#include "forms/Settings.h"

#include <windows.h>

#include <vector>

namespace forms {
namespace {

// Longest value read back; longer ones read as missing.
constexpr DWORD kMaxValueBytes = 64 * 1024;

std::string KeyPath(std::string_view app, std::string_view section) {
    return "Software\\" + std::string(app) + "\\" + std::string(section);
}

// Owns one open key. Out is meant for a single open, since a second one would overwrite the handle
// without closing the first.
class RegKey {
public:
    RegKey() = default;
    ~RegKey() {
        if (key_) {
            RegCloseKey(key_);
        }
    }
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    HKEY* Out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view defaultValue) {
    RegKey k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0, KEY_QUERY_VALUE,
                      k.Out()) != ERROR_SUCCESS) {
        return std::string(defaultValue);
    }
    const std::string name(key);
    DWORD type = 0, size = 0;
    // The first query passes no buffer and asks just for type and size, so wrong types and
    // oversized values are turned down before memory is allocated.
    if (RegQueryValueExA(k.get(), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size > kMaxValueBytes) {
        return std::string(defaultValue);
    }
    // The extra zero byte ends the string even when the value was stored without its NUL: 3 stored
    // bytes "abc" are read into 4.
    std::vector<char> data(size + 1, '\0');
    // If the value has grown since the size was asked, this query fails and the default is
    // returned.
    if (RegQueryValueExA(k.get(), name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &size) != ERROR_SUCCESS) {
        return std::string(defaultValue);
    }
    return std::string(data.data());  // up to the first NUL
}

bool SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                 std::string_view value) {
    RegKey k;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, k.Out(), nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const std::string name(key), data(value);
    // The size counts the closing NUL, as REG_SZ expects: "abc" is written as 4 bytes.
    return RegSetValueExA(k.get(), name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(data.c_str()),
                          static_cast<DWORD>(data.size() + 1)) == ERROR_SUCCESS;
}

// False also when the section or the value does not exist.
bool DeleteSetting(std::string_view app, std::string_view section, std::string_view key) {
    RegKey k;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(app, section).c_str(), 0, KEY_SET_VALUE,
                      k.Out()) != ERROR_SUCCESS) {
        return false;
    }
    return RegDeleteValueA(k.get(), std::string(key).c_str()) == ERROR_SUCCESS;
}

}  // namespace forms
