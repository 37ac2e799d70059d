#pragma once
// Numbered errors of the icon and palette classes: number, source ("<program>.<class>") and text.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/RuntimeError.h"

namespace pictures {

// Errors an object defines are numbered from this base (so 1049 is 0x80040419).
constexpr std::uint32_t kObjectErrorBase = 0x80040000u;
// The platform's own error numbers that the classes raise.
constexpr long kErrOverflow = 6;
constexpr long kErrSubscriptOutOfRange = 9;
constexpr long kErrTypeMismatch = 13;
constexpr long kErrFileNotFound = 53;

// The number of object-defined error n, as the signed 32-bit value callers compare.
constexpr long ObjectError(int n) {
    return static_cast<long>(
        static_cast<std::int32_t>(kObjectErrorBase + static_cast<std::uint32_t>(n)));
}

// The program's executable name without extension; "Kelglean" unless the program sets it.
void SetErrorAppName(std::string name);
std::string ClassErrorSource(std::string_view className);

[[noreturn]] void RaiseClassError(std::string_view className, long number, std::string description);

}  // namespace pictures
