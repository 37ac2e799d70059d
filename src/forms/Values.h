#pragma once
// Values as window descriptions and property bags write them: numbers (decimal or 0x hex),
// True/False, quoted texts with "" for a quote, fonts ("Tahoma" 8.25 Bold).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace forms {

std::optional<std::int32_t> ParseLong(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<bool> ParseBool(std::string_view text);
// A quoted text gives its content; an unquoted one is returned as it stands.
std::string Unquote(std::string_view text);
std::string Quote(std::string_view text);
std::string FormatBool(bool value);

// A stored pointer number (0..15 or 99); false with `error` set otherwise.
bool ParseMousePointer(std::string_view key, std::string_view value, int& out, std::string& error);

// Sets `error` to "expected <what> for '<key>', found '<value>'" and returns false.
bool ValueError(std::string& error, std::string_view what, std::string_view key,
                std::string_view value);

}  // namespace forms
