#pragma once
// Fonts as shared objects: copies of a Font are the same font, so a change through one holder is
// seen by all (as when two controls were given the same font). Clone() makes an independent one.

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

namespace forms {

struct FontDescription {
    std::string name = "MS Sans Serif";
    double size = 8.25;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int charset = DEFAULT_CHARSET;

    bool operator==(const FontDescription&) const = default;
};

class Font {
public:
    Font();
    explicit Font(FontDescription description);

    const FontDescription& Description() const;
    void Set(const FontDescription& description);
    void SetName(std::string_view name);
    void SetSize(double points);
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);

    // Borrowed: valid until the font next changes; never DeleteObject it.
    HFONT Handle() const;
    // Grows by one at every change, so a holder can see that it must apply the font again.
    unsigned Version() const;

    Font Clone() const;
    bool SameObject(const Font& other) const { return data_ == other.data_; }

private:
    struct Data;
    std::shared_ptr<Data> data_;
};

// Text form used in window descriptions and property bags: "Tahoma" 8.25 Bold Italic
std::string FormatFont(const FontDescription& font);
// Empty result on a malformed text.
bool ParseFont(std::string_view text, FontDescription& out);

}  // namespace forms
