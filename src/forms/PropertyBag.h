#pragma once
// The stored properties of a custom control: keys matched without regard to case; a value equal
// to its write default is not stored; a missing (or unreadable) key reads as the read default.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "forms/Font.h"
#include "forms/Picture.h"

namespace forms {

struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

class PropertyBag {
public:
    bool ReadBool(std::string_view key, bool readDefault) const;
    std::int16_t ReadInteger(std::string_view key, std::int16_t readDefault) const;
    std::int32_t ReadLong(std::string_view key, std::int32_t readDefault) const;
    std::string ReadString(std::string_view key, std::string_view readDefault) const;
    // A stored font is handed out as its own object (a fresh Font per read).
    Font ReadFont(std::string_view key, const Font& readDefault) const;
    Picture ReadPicture(std::string_view key, const Picture& readDefault) const;

    void WriteBool(std::string_view key, bool value, bool writeDefault);
    void WriteInteger(std::string_view key, std::int16_t value, std::int16_t writeDefault);
    void WriteLong(std::string_view key, std::int32_t value, std::int32_t writeDefault);
    void WriteString(std::string_view key, std::string_view value, std::string_view writeDefault);
    void WriteFont(std::string_view key, const Font& value, const FontDescription& writeDefault);
    // The empty picture is its own default: it is never stored.
    void WritePicture(std::string_view key, const Picture& value);

    bool Contains(std::string_view key) const;
    bool Empty() const { return values_.empty(); }
    void Remove(std::string_view key);
    // A value as written in a window description (quoted text, number, True/False, font).
    void SetText(std::string_view key, std::string_view text);
    // Stored values as description text, in key order; pictures are left out.
    std::vector<std::pair<std::string, std::string>> Texts() const;

private:
    using Value = std::variant<std::string, FontDescription, Picture>;
    const std::string* Text(std::string_view key) const;
    void Put(std::string_view key, Value value);

    std::map<std::string, Value, CaseInsensitiveLess> values_;
};

}  // namespace forms
