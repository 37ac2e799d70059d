#pragma once
// Small text helpers for names and paths that need no platform.

#include <string>
#include <string_view>

namespace base {

// ASCII letters in lower case; other bytes of the code page stay as they are.
std::string LowerCase(std::string_view text);

// The part of a path after its last '\' or '/'.
std::string FileNameOfPath(std::string_view path);

}  // namespace base
