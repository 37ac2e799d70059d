/*
 * Keeps named property values and converts them between typed form and the text of window
 * descriptions. Truth values and numbers are stored as text and parsed at each read, while fonts
 * and pictures are stored as objects. Readers answer with the caller's default when a key is
 * absent or its value does not fit. Writers drop a key whose value equals the default, so reading
 * it back gives the right value only with the same default. SetText and Texts are the way in and
 * out for descriptions.
 */
#include "forms/PropertyBag.h"

#include <windows.h>

#include "forms/Values.h"

namespace forms {

// Two keys that differ only in case are each not less than the other, so they count as the same
// key. Lengths are passed because a string_view need not end in a null.
bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    const int n = CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.data(),
                                 static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()));
    return n == CSTR_LESS_THAN;
}

// Null means either that the key is absent or that it holds a font or picture. The pointer goes
// into the stored value, so use it before the key is written or removed.
const std::string* PropertyBag::Text(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
}

// Replacing a value keeps the key as first spelled: Caption followed by CAPTION still leaves one
// entry named Caption.
void PropertyBag::Put(std::string_view key, Value value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

bool PropertyBag::ReadBool(std::string_view key, bool readDefault) const {
    const std::string* t = Text(key);
    const auto v = t ? ParseBool(*t) : std::nullopt;
    return v.value_or(readDefault);
}

std::int16_t PropertyBag::ReadInteger(std::string_view key, std::int16_t readDefault) const {
    const std::string* t = Text(key);
    const auto v = t ? ParseLong(*t) : std::nullopt;
    // A number outside 16 bits is not cut down: a stored 40000 gives the default here, while
    // ReadLong returns 40000.
    if (!v || *v < INT16_MIN || *v > INT16_MAX) {
        return readDefault;
    }
    return static_cast<std::int16_t>(*v);
}

std::int32_t PropertyBag::ReadLong(std::string_view key, std::int32_t readDefault) const {
    const std::string* t = Text(key);
    const auto v = t ? ParseLong(*t) : std::nullopt;
    return v.value_or(readDefault);
}

std::string PropertyBag::ReadString(std::string_view key, std::string_view readDefault) const {
    const std::string* t = Text(key);
    return t ? *t : std::string(readDefault);
}

// Accepts a stored description or a text that parses as a font; a text that does not parse, or a
// picture, gives the default.
Font PropertyBag::ReadFont(std::string_view key, const Font& readDefault) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* f = std::get_if<FontDescription>(&it->second)) {
            return Font(*f);
        }
        FontDescription parsed;
        if (const auto* t = std::get_if<std::string>(&it->second); t && ParseFont(*t, parsed)) {
            return Font(parsed);
        }
    }
    return readDefault;
}

// Unlike ReadFont, this makes no attempt to parse text, so a reference has to come in through
// SetText to be found as a picture.
Picture PropertyBag::ReadPicture(std::string_view key, const Picture& readDefault) const {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        if (const auto* p = std::get_if<Picture>(&it->second)) {
            return *p;
        }
    }
    return readDefault;
}

void PropertyBag::WriteBool(std::string_view key, bool value, bool writeDefault) {
    if (value == writeDefault) {
        // Removing, not just skipping the write, matters when the bag already holds another value,
        // which would otherwise be read back.
        Remove(key);
    } else {
        Put(key, FormatBool(value));
    }
}

void PropertyBag::WriteInteger(std::string_view key, std::int16_t value,
                               std::int16_t writeDefault) {
    // Both widths are stored as the same decimal text, so either reader can take the value if it
    // is in range.
    WriteLong(key, value, writeDefault);
}

void PropertyBag::WriteLong(std::string_view key, std::int32_t value, std::int32_t writeDefault) {
    if (value == writeDefault) {
        Remove(key);
    } else {
        Put(key, std::to_string(value));
    }
}

void PropertyBag::WriteString(std::string_view key, std::string_view value,
                              std::string_view writeDefault) {
    if (value == writeDefault) {
        Remove(key);
    } else {
        Put(key, std::string(value));
    }
}

void PropertyBag::WriteFont(std::string_view key, const Font& value,
                            const FontDescription& writeDefault) {
    if (value.Description() == writeDefault) {
        Remove(key);
    } else {
        // The plain description is stored rather than the Font, and ReadFont builds a new Font
        // from it.
        Put(key, value.Description());
    }
}

void PropertyBag::WritePicture(std::string_view key, const Picture& value) {
    if (value.IsEmpty()) {
        Remove(key);
    } else {
        Put(key, value);
    }
}

bool PropertyBag::Contains(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PropertyBag::Remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
    }
}

// Tries the narrowest form first: picture reference, then font, then string. A reference to a
// missing resource is still stored, as an empty picture, and does not turn into a string.
void PropertyBag::SetText(std::string_view key, std::string_view text) {
    Picture picture;
    if (ParsePictureReference(text, picture)) {
        Put(key, picture);
        return;
    }
    FontDescription font;
    // A quoted name followed by more words is a font; a quoted text alone is a string.
    const bool quotedAlone = text.size() >= 2 && text.front() == '"' && text.back() == '"';
    // A text that starts like a font but does not parse as one is kept as a string, so no input is
    // refused.
    if (!quotedAlone && !text.empty() && text.front() == '"' && ParseFont(text, font)) {
        Put(key, font);
    } else {
        Put(key, Unquote(text));
    }
}

std::vector<std::pair<std::string, std::string>> PropertyBag::Texts() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& [key, value] : values_) {
        if (const auto* t = std::get_if<std::string>(&value)) {
            // Values that read as a number or a truth value come out bare and other texts quoted:
            // 12 stays 12, while Hello gains quotes. The bag does not record which writer stored a
            // text, so a string of digits comes out bare too.
            const bool plain = ParseLong(*t) || ParseBool(*t);
            out.emplace_back(key, plain ? *t : Quote(*t));
        } else if (const auto* f = std::get_if<FontDescription>(&value)) {
            out.emplace_back(key, FormatFont(*f));
        }
    }
    // Pictures have no text form here, so their keys are left out of the list.
    return out;
}

}  // namespace forms
