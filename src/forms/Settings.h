#pragma once
// The per-user settings store: string values under HKEY_CURRENT_USER\Software\<app>\<section>.

#include <string>
#include <string_view>

namespace forms {

// The stored value, or `defaultValue` when the key (or its section) is missing or not a string.
std::string GetSetting(std::string_view app, std::string_view section, std::string_view key,
                       std::string_view defaultValue = {});
// Creates the section when needed; false when the registry refuses.
bool SaveSetting(std::string_view app, std::string_view section, std::string_view key,
                 std::string_view value);
bool DeleteSetting(std::string_view app, std::string_view section, std::string_view key);

}  // namespace forms
