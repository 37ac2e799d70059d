#pragma once
// The program's own English texts, one per key of a language file, and the reading of a language
// file that falls back to them: a text a file lacks is never shown as its key or as "##".

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace services {

inline constexpr char kLanguageSection[] = "Language";
// The value of a key that keeps the current text.
inline constexpr char kKeepText[] = "##";

struct LanguageText {
    std::string_view key;
    std::string_view english;
};

// Every key of the program's English language file with its text, in the file's order.
std::span<const LanguageText> BuiltInEnglishTexts();

// The program's own English text for `key`; "" for a key it does not know.
std::string_view BuiltInEnglish(std::string_view key);

// The value of `key` in the [Language] section of `file`; `missing` when the file lacks the key
// or gives it an empty value (a text left blank is one not translated).
std::string ReadLanguageValue(const std::string& key, const std::string& missing, const std::string& file);

// The value of `key` in the [Language] section of `file`; the program's own English text when
// the file lacks the key, leaves it empty or keeps it with "##" (and the file cannot be read, too).
std::string ReadLanguageText(const std::string& key, const std::string& file);

// A caption of a window for `key` ("Form1.ZelButton2"): the file's value; the program's own
// English text where the file lacks it, leaves it empty or keeps it with "##"; kKeepText (the
// caption stays as it is) for a key the program has no English text for.
std::string ReadLanguageCaption(const std::string& key, const std::string& file);

// How many of the program's keys the [Language] section of `file` holds (with any value).
std::size_t LanguageKeysHeld(const std::string& file);

// True when `file` holds at least half of the program's keys: a file that lacks most of them
// is not a language file, whatever its name.
bool HoldsMostLanguageKeys(const std::string& file);

}  // namespace services
