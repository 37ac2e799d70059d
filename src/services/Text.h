#pragma once
// Small text helpers: cutting platform buffers at their NUL, hexadecimal text to a number, and
// one value of an INI file.

#include <cstdint>
#include <string>
#include <vector>

namespace services {

// The text before its first NUL character (all of it when there is none).
std::string TrimAtNull(const std::string& text);

// The text read as one unsigned hexadecimal number, most significant digit first; 0 for "".
// Throws base::RuntimeError 13 "Type mismatch" for a character that is not a hex digit.
double HexStringToNumber(const std::string& hexText);

// True for "http://" or "https://" (either case) followed by an address.
bool IsWebAddress(const std::string& text);

// The platform reads an INI file whole and keeps several in memory: a larger file than this is
// not read. The program's own language file is a few kilobytes.
inline constexpr std::uint64_t kMostIniFileBytes = 1024 * 1024;

// True when `iniFile` is larger than kMostIniFileBytes.
bool IniFileTooLarge(const std::string& iniFile);

// The path by which the platform's INI calls reach `iniFile`, which take no "\\?\" form: the
// path itself when the plain rules keep it, else its short form when they keep that; "" when
// they keep neither (a path too long, a device name).
std::string ProfilePath(const std::string& iniFile);

// The value of `key` in `[section]` of `iniFile` (a full path), at most 255 characters;
// `defaultValue` when the file, the section or the key is missing, or the file is too large or
// out of the INI calls' reach (ProfilePath). A key present with an empty value gives "".
std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& defaultValue, const std::string& iniFile);

// The names of the keys in `[section]` of `iniFile`, in file order; none where ReadIniString
// would give every default.
std::vector<std::string> ReadIniKeys(const std::string& section, const std::string& iniFile);

}  // namespace services
