#pragma once
// Window descriptions: a small text format of our own, one file per window. Example:
//
//   # Settings window
//   Form Form2
//       Caption = "Settings"
//       ClientWidth = 6000
//       Begin Frame Frame1
//           Left = 120
//           Begin CheckBox Check1(0)
//               Caption = "Scan sub-folders"
//           End
//       End
//   End
//
// A value is a number (decimal or 0x hex), True/False, a quoted text ("" is a quote) or a font
// ("Tahoma" 8.25 Bold). Nested blocks are the controls of a container; Name(n) is element n of a
// control array. The reader only checks the syntax; keys are checked against each control type
// when the window loads, before any window is made.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace forms {

struct PropertyLine {
    std::string key;
    std::string value;  // as written, quotes included
    int line = 0;
};

struct ControlDescription {
    std::string type;
    std::string name;
    int index = -1;
    int line = 0;
    std::vector<PropertyLine> properties;
    std::vector<ControlDescription> children;
};

struct FormDescription {
    std::string file;
    std::string name;
    std::vector<PropertyLine> properties;
    std::vector<ControlDescription> controls;
};

struct FormFileError {
    std::string file;
    int line = 0;
    std::string message;
    // "Form2.form:14: expected 'End'"
    std::string Text() const;
};

std::variant<FormDescription, FormFileError> ParseFormFile(std::string_view fileName,
                                                           std::string_view text);

// The description compiled into the executable as resource `name` of type "KGFORM" (see the .rc
// files beside the windows); empty when there is none.
std::string LoadFormResource(std::string_view name);

}  // namespace forms
