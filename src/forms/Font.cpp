/*
 * Keeps a font's description and its GDI handle in one block shared by all copies of a Font.
 * Changes go through Set, which drops the handle and raises the version; Handle makes a new one
 * when next asked. Holders compare versions to learn that a window needs the font again.
 * FormatFont and ParseFont turn a description into text and back.
 */
#include "forms/Font.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "forms/Gdi.h"

namespace forms {

struct Font::Data {
    FontDescription description;
    // Mutable because the const Handle() creates it on first use.
    mutable GdiObject<HFONT> handle;
    unsigned version = 0;
};

Font::Font() : data_(std::make_shared<Data>()) {}

Font::Font(FontDescription description) : data_(std::make_shared<Data>()) {
    data_->description = std::move(description);
}

const FontDescription& Font::Description() const { return data_->description; }

void Font::Set(const FontDescription& description) {
    // Setting an equal description keeps the handle and the version, so holders have nothing to
    // apply again.
    if (description == data_->description) {
        return;
    }
    data_->description = description;
    data_->handle.Reset();
    ++data_->version;
}

// Like the other single-value setters, changes a copy and passes it to Set, so the comparison and
// the version count stay in one place.
void Font::SetName(std::string_view name) {
    FontDescription d = Description();
    d.name = std::string(name);
    Set(d);
}

void Font::SetSize(double points) {
    FontDescription d = Description();
    d.size = points;
    Set(d);
}

void Font::SetBold(bool on) {
    FontDescription d = Description();
    d.bold = on;
    Set(d);
}

void Font::SetItalic(bool on) {
    FontDescription d = Description();
    d.italic = on;
    Set(d);
}

void Font::SetUnderline(bool on) {
    FontDescription d = Description();
    d.underline = on;
    Set(d);
}

HFONT Font::Handle() const {
    if (!data_->handle) {
        const FontDescription& d = data_->description;
        HDC screen = GetDC(nullptr);
        const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
        if (screen) {
            ReleaseDC(nullptr, screen);
        }
        // A negative height asks for the character height without internal leading, which is what
        // point sizes mean. 8.25 points at 96 dpi gives 8.25 * 96 / 72 = 11, so -11.
        const int height = -static_cast<int>(std::lround(d.size * dpi / 72.0));
        data_->handle.Reset(CreateFontA(height, 0, 0, 0, d.bold ? FW_BOLD : FW_NORMAL, d.italic,
                                        d.underline, d.strikethrough, static_cast<DWORD>(d.charset),
                                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                        DEFAULT_PITCH | FF_DONTCARE, d.name.c_str()));
    }
    return data_->handle.get();
}

unsigned Font::Version() const { return data_->version; }

// The copy gets its own data block: its version starts at 0 and its handle is made separately.
Font Font::Clone() const { return Font(data_->description); }

std::string FormatFont(const FontDescription& font) {
    std::ostringstream out;
    out << '"' << font.name << "\" " << font.size;
    if (font.bold) {
        out << " Bold";
    }
    if (font.italic) {
        out << " Italic";
    }
    if (font.underline) {
        out << " Underline";
    }
    if (font.strikethrough) {
        out << " Strikethrough";
    }
    // The charset is written only when it is not the default, which is also what ParseFont assumes
    // when the word is absent.
    if (font.charset != DEFAULT_CHARSET) {
        out << " Charset=" << font.charset;
    }
    return out.str();
}

// Fills a local description and copies it to `out` only at the end, so a false result leaves `out`
// as it was.
bool ParseFont(std::string_view text, FontDescription& out) {
    FontDescription f;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    if (i >= text.size() || text[i] != '"') {
        return false;
    }
    const auto close = text.find('"', i + 1);
    if (close == std::string_view::npos) {
        return false;
    }
    f.name = std::string(text.substr(i + 1, close - i - 1));
    std::istringstream rest{std::string(text.substr(close + 1))};
    std::string word;
    if (!(rest >> word)) {
        return false;
    }
    char* end = nullptr;
    f.size = std::strtod(word.c_str(), &end);
    // The whole word must be a number, so "8.25pt" fails. Writing the test as !(size > 0) also
    // turns away NaN.
    if (*end != '\0' || !(f.size > 0) || f.size > 1000) {
        return false;
    }
    // Style words may come in any order, but their case must match; an unknown word fails the
    // whole text.
    while (rest >> word) {
        if (word == "Bold") {
            f.bold = true;
        } else if (word == "Italic") {
            f.italic = true;
        } else if (word == "Underline") {
            f.underline = true;
        } else if (word == "Strikethrough") {
            f.strikethrough = true;
        } else if (word.rfind("Charset=", 0) == 0) {
            // Skips the 8 characters of "Charset=", so "Charset=204" gives 204.
            f.charset = std::atoi(word.c_str() + 8);
        } else {
            return false;
        }
    }
    out = f;
    return true;
}

}  // namespace forms
