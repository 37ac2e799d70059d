/*
 * Converts and tests short texts, and puts guards in front of the platform's INI calls. Both INI
 * readers take the same path: refuse a file over the size limit, turn its path into one those
 * calls accept, then read; a failed guard gives the default or an empty list. Nothing is kept
 * between calls, so each read repeats the guards.
 */
#include "services/Text.h"

#include <windows.h>

#include <cctype>
#include <algorithm>
#include <optional>
#include <string_view>

#include "base/LongPath.h"
#include "base/RuntimeError.h"
#include "forms/FileLists.h"

namespace services {
namespace {

constexpr DWORD kIniValueChars = 255;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw base::RuntimeError(13, "HexStringToNumber", "Type mismatch");
}

}  // namespace

std::string TrimAtNull(const std::string& text) { return text.substr(0, text.find('\0')); }

double HexStringToNumber(const std::string& hexText) {
    const std::string text = "0" + hexText;  // an even number of digits for odd lengths
    double sum = 0;
    double weight = 1;
    // Takes two digits at a time from the right. "1FF" becomes "01FF": 255 + 1 * 256 = 511. "FF"
    // becomes "0FF", whose lone leading 0 is left over, and "" never enters the loop. A double
    // holds results exactly up to 2^53; larger ones may be rounded.
    for (std::size_t end = text.size(); end >= 2; end -= 2) {
        const int byte = HexDigit(text[end - 2]) * 16 + HexDigit(text[end - 1]);
        sum += byte * weight;
        weight *= 256;
    }
    return sum;
}

bool IsWebAddress(const std::string& text) {
    const auto startsWith = [&text](std::string_view prefix) {
        if (text.size() <= prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

bool IniFileTooLarge(const std::string& iniFile) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    // A file that cannot be queried counts as not too large; the readers then go on and end with
    // their defaults.
    if (!GetFileAttributesExW(base::WidePath(iniFile).c_str(), GetFileExInfoStandard, &data)) return false;
    const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return size > kMostIniFileBytes;
}

std::string ProfilePath(const std::string& iniFile) {
    if (!base::NeedsWideCalls(iniFile)) return iniFile;
    const std::wstring wide = base::WidePath(iniFile);
    const DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (n == 0) return {};
    std::wstring shortForm(n, L'\0');
    const DWORD got = GetShortPathNameW(wide.c_str(), shortForm.data(), n);
    // The first call counts the closing NUL and a successful second one does not, so `got` must be
    // below `n`; otherwise the name grew between the calls.
    if (got == 0 || got >= n) return {};
    shortForm.resize(got);
    // Tested before the shorter prefix, which it also begins with. "\\?\UNC\srv\a" keeps "\srv\a"
    // from position 7 and gets one more backslash: "\\srv\a".
    if (shortForm.rfind(L"\\\\?\\UNC\\", 0) == 0) {
        shortForm = L"\\" + shortForm.substr(7);
    } else if (shortForm.rfind(L"\\\\?\\", 0) == 0) {
        shortForm = shortForm.substr(4);
    }
    const std::optional<std::string> ansi = forms::LosslessAnsi(shortForm);
    if (!ansi || ansi->empty() || base::NeedsWideCalls(*ansi)) return {};
    return *ansi;
}

std::string ReadIniString(const std::string& section, const std::string& key,
                          const std::string& defaultValue, const std::string& iniFile) {
    if (IniFileTooLarge(iniFile)) return defaultValue;
    const std::string reachable = ProfilePath(iniFile);
    if (reachable.empty()) return defaultValue;
    char buffer[kIniValueChars + 1] = {};
    GetPrivateProfileStringA(section.c_str(), key.c_str(), defaultValue.c_str(), buffer,
                             kIniValueChars + 1, reachable.c_str());
    return TrimAtNull(std::string(buffer, kIniValueChars));
}

std::vector<std::string> ReadIniKeys(const std::string& section, const std::string& iniFile) {
    if (IniFileTooLarge(iniFile)) return {};
    const std::string reachable = ProfilePath(iniFile);
    if (reachable.empty()) return {};
    // The names come NUL-separated; a buffer that fills up to its last two characters may have
    // cut them, and is made larger. The file is at most kMostIniFileBytes long.
    std::vector<char> buffer(4096);
    for (;;) {
        // A null key asks for the names of the section's keys instead of a value.
        const DWORD got = GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(),
                                                   static_cast<DWORD>(buffer.size()), reachable.c_str());
        // A cut list returns the size less 2: 4094 of 4096 doubles the buffer, 4093 is accepted.
        // The second test ends the loop at 2,097,152 bytes at the latest.
        if (got + 2 < buffer.size() || buffer.size() > kMostIniFileBytes) {
            const char* names = buffer.data();
            const std::size_t used = std::min<std::size_t>(got, buffer.size());
            std::vector<std::string> keys;
            for (std::size_t at = 0; at < used;) {
                // Without a further NUL the search stops at `used`, so a last name with no
                // separator is still taken.
                const auto end = static_cast<std::size_t>(std::find(names + at, names + used, '\0') - names);
                if (end > at) keys.emplace_back(names + at, end - at);
                at = end + 1;
            }
            return keys;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace services
