#pragma once
// Language files for the tests: the shipped English file with some of its texts changed or left
// out, so that a file holds the keys of a language file.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

namespace mainwindow::testing {

// The shipped English file's text with each `key`'s line set to `value`, or left out where the
// value is empty (std::nullopt). A key that the file lacks is added to its section.
inline std::string EnglishWith(const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
    std::string text = testing_support::ReadFile(KG_FIXTURE_DIR "/../../data/Language/English.ini");
    for (const auto& [key, value] : changes) {
        const std::string line = value ? key + "=" + *value + "\r\n" : "";
        const std::size_t at = text.find("\n" + key + "=");
        if (at == std::string::npos) {
            text += line;
            continue;
        }
        const std::size_t end = text.find('\n', at + 1);
        text.replace(at + 1, (end == std::string::npos ? text.size() : end + 1) - (at + 1), line);
    }
    return text;
}

}  // namespace mainwindow::testing
