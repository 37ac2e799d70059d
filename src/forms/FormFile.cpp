/*
 * Turns the text of a window description into a tree of properties and controls, or into one error
 * with file and line. Reading is recursive descent over single lines: a body takes properties
 * until its End, and each Begin opens a control whose own body is read the same way one level
 * deeper. The bodies share one line cursor, so a nested block leaves its parent at the line after
 * the block's End. The first error stops the whole read and nothing of the partial tree is
 * returned. Fetching the text from the executable's resources is a separate step.
 */
#include "forms/FormFile.h"

#include <windows.h>

#include <algorithm>
#include <cctype>

#include "base/TextLines.h"
#include "forms/Values.h"

namespace forms {
namespace {

// Limits the recursion: 16 controls may sit inside one another, and a Begin inside the sixteenth
// is refused.
constexpr int kMaxDepth = 16;

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    // The carriage return counts as trailing space only, so text with CR LF line ends reads the
    // same as text with LF.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

bool IsName(std::string_view s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) {
        return false;
    }
    for (char c : s) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            return false;
        }
    }
    return true;
}

// "Name" or "Name(3)".
bool ParseControlName(std::string_view s, std::string& name, int& index) {
    // -1 stays for a plain name and tells it from element 0 of an array.
    index = -1;
    const auto open = s.find('(');
    if (open == std::string_view::npos) {
        name = std::string(s);
        return IsName(s);
    }
    if (s.back() != ')') {
        return false;
    }
    // For "Check1(0)" the bracket is at 6 and the size is 9, so one character from position 7 is
    // read: "0".
    const auto number = ParseLong(s.substr(open + 1, s.size() - open - 2));
    if (!number || *number < 0 || *number > 32767) {
        return false;
    }
    name = std::string(s.substr(0, open));
    index = *number;
    return IsName(name);
}

// Good for one Run, since the cursor is never set back. The string views passed between the
// methods point into lines_, which must not change while reading.
class Reader {
public:
    Reader(std::string_view file, std::string_view text) : lines_(base::SplitLines(text)) {
        error_.file = std::string(file);
    }

    std::variant<FormDescription, FormFileError> Run() {
        FormDescription form;
        form.file = error_.file;
        std::string_view line;
        if (!NextLine(line)) {
            return Fail("expected 'Form <name>'");
        }
        const auto words = SplitHead(line);
        if (words.first != "Form" || !IsName(words.second)) {
            return Fail("expected 'Form <name>'");
        }
        form.name = std::string(words.second);
        if (!ReadBody(form.properties, form.controls, 0)) {
            return error_;
        }
        // Blank lines and # comments may still follow the final End; the error names the first
        // other line.
        if (NextLine(line)) {
            return Fail("text after the final 'End'");
        }
        return form;
    }

private:
    bool NextLine(std::string_view& out) {
        while (next_ < lines_.size()) {
            // Counted before blank and comment lines are skipped, so numbers match the text as
            // written, from 1.
            lineNo_ = static_cast<int>(next_) + 1;
            std::string_view s = Trim(lines_[next_++]);
            if (s.empty() || s.front() == '#') {
                continue;
            }
            out = s;
            return true;
        }
        lineNo_ = std::max(1, static_cast<int>(lines_.size()));
        return false;
    }

    static std::pair<std::string_view, std::string_view> SplitHead(std::string_view s) {
        const auto space = s.find_first_of(" \t");
        if (space == std::string_view::npos) {
            return {s, {}};
        }
        return {s.substr(0, space), Trim(s.substr(space + 1))};
    }

    // Takes the line read last, so it has to be called before the next NextLine.
    FormFileError Fail(std::string message) {
        error_.line = lineNo_;
        error_.message = std::move(message);
        return error_;
    }

    // False means that Fail has already recorded the error; callers pass it up and leave the
    // message alone.
    bool ReadBody(std::vector<PropertyLine>& props, std::vector<ControlDescription>& controls,
                  int depth) {
        std::string_view line;
        while (NextLine(line)) {
            if (line == "End") {
                return true;
            }
            // The character after the word is checked so that a key such as "BeginGroup" is still
            // read as a property.
            if (line.rfind("Begin", 0) == 0 &&
                (line.size() == 5 || line[5] == ' ' || line[5] == '\t')) {
                if (!ReadControl(Trim(line.substr(5)), controls, depth)) {
                    return false;
                }
                continue;
            }
            // The first '=' splits the line, so a value may contain more of them.
            const auto eq = line.find('=');
            if (eq == std::string_view::npos) {
                Fail("expected 'Key = value', 'Begin <type> <name>' or 'End'");
                return false;
            }
            const std::string_view key = Trim(line.substr(0, eq));
            const std::string_view value = Trim(line.substr(eq + 1));
            if (!IsName(key)) {
                Fail("'" + std::string(key) + "' is not a property name");
                return false;
            }
            // A second quote anywhere is enough, which lets a font like "Tahoma" 8.25 Bold through
            // although it does not end in a quote. The size test catches a lone quote, which would
            // otherwise count as its own end.
            if (value.empty() ||
                (value.front() == '"' && (value.size() < 2 || value.back() != '"') &&
                 value.find('"', 1) == std::string_view::npos)) {
                Fail("missing or unterminated value for '" + std::string(key) + "'");
                return false;
            }
            props.push_back({std::string(key), std::string(value), lineNo_});
        }
        Fail("expected 'End' before the end of the file");
        return false;
    }

    bool ReadControl(std::string_view head, std::vector<ControlDescription>& controls, int depth) {
        if (depth >= kMaxDepth) {
            Fail("controls nested too deeply");
            return false;
        }
        ControlDescription c;
        // Kept now, because reading the body moves lineNo_ on to the control's End.
        c.line = lineNo_;
        const auto words = SplitHead(head);
        if (!IsName(words.first) || !ParseControlName(words.second, c.name, c.index)) {
            Fail("expected 'Begin <type> <name>' or 'Begin <type> <name>(<index>)'");
            return false;
        }
        c.type = std::string(words.first);
        if (!ReadBody(c.properties, c.children, depth + 1)) {
            return false;
        }
        // Added only once its End is found; controls of one container keep the order of the text.
        controls.push_back(std::move(c));
        return true;
    }

    std::vector<std::string> lines_;
    std::size_t next_ = 0;
    int lineNo_ = 0;
    FormFileError error_;
};

}  // namespace

std::string FormFileError::Text() const {
    return file + ":" + std::to_string(line) + ": " + message;
}

std::variant<FormDescription, FormFileError> ParseFormFile(std::string_view fileName,
                                                           std::string_view text) {
    return Reader(fileName, text).Run();
}

std::string LoadFormResource(std::string_view name) {
    // FindResourceA needs a terminated string, which a string_view does not promise.
    const std::string id(name);
    HMODULE module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, id.c_str(), "KGFORM");
    if (!found) {
        return {};
    }
    HGLOBAL loaded = LoadResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        return {};
    }
    // The resource carries its length separately and need not end in a zero, so the size is passed
    // explicitly.
    return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

}  // namespace forms
