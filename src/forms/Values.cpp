/*
 * Turns stored text into typed values and back, for numbers, booleans and quoted strings. The
 * parsers want the whole text to match and answer with an empty optional otherwise, so a caller
 * can tell a bad value from zero or False. ParseMousePointer builds on ParseLong and reports a
 * refusal through ValueError, whose constant false lets a caller set the message and fail in one
 * return.
 */
#include "forms/Values.h"

#include <cerrno>
#include <cstdlib>

namespace forms {

std::optional<std::int32_t> ParseLong(std::string_view text) {
    const std::string s(text);
    if (s.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    // Hex may use all 32 bits and is reinterpreted as signed, so 0xFFFFFFFF gives -1, while
    // decimal 4294967295 is out of range and refused.
    const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
    if (hex) {
        const unsigned long long v = std::strtoull(s.c_str() + 2, &end, 16);
        if (*end != '\0' || errno != 0 || v > 0xFFFFFFFFull) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(v);
}

std::optional<double> ParseDouble(std::string_view text) {
    const std::string s(text);
    if (s.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (*end != '\0') {
        return std::nullopt;
    }
    return v;
}

std::optional<bool> ParseBool(std::string_view text) {
    if (text == "True" || text == "-1" || text == "1") {
        return true;
    }
    if (text == "False" || text == "0") {
        return false;
    }
    return std::nullopt;
}

std::string Unquote(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') {
        return std::string(text);
    }
    std::string out;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        out += text[i];
        // A doubled quote yields one: "a""b" with its outer quotes becomes a"b. The bound on i + 2
        // keeps the closing quote from being taken as the second of a pair.
        if (text[i] == '"' && i + 2 < text.size() && text[i + 1] == '"') {
            ++i;
        }
    }
    return out;
}

std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + '"';
}

std::string FormatBool(bool value) { return value ? "True" : "False"; }

bool ParseMousePointer(std::string_view key, std::string_view value, int& out, std::string& error) {
    const auto v = ParseLong(value);
    // On refusal the caller's value stays as it was.
    if (!v || ((*v < 0 || *v > 15) && *v != 99)) {
        return ValueError(error, "a mouse pointer 0..15 or 99", key, value);
    }
    out = *v;
    return true;
}

bool ValueError(std::string& error, std::string_view what, std::string_view key,
                std::string_view value) {
    error = "expected " + std::string(what) + " for '" + std::string(key) + "', found '" +
            std::string(value) + "'";
    return false;
}

}  // namespace forms
