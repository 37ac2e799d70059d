// The window-description reader: structure, values as written, and errors with file and line.

#include <gtest/gtest.h>

#include <variant>

#include "forms/FormFile.h"

namespace {

// Parses short texts and looks at both outcomes of the returned variant: a FormDescription holding
// nested controls with their line numbers, or a FormFileError with one message. Values stay raw
// text at this stage, and turning them into captions or numbers comes later. The remaining tests
// feed in faulty texts and compare the exact error.
TEST(FormFile, ReadsNestedControlsArraysAndValues) {
    const auto parsed = forms::ParseFormFile("Form2.form", R"(# comment
Form Form2
    Caption = "A ""quoted"" = text"
    Begin Frame Frame1
        Begin CheckBox Check1(3)
            Font = "Tahoma" 8.25 Bold
        End
    End

    Begin Label Label1
    End
End
)");
    ASSERT_TRUE(std::holds_alternative<forms::FormDescription>(parsed));
    const auto& d = std::get<forms::FormDescription>(parsed);
    EXPECT_EQ(d.name, "Form2");
    ASSERT_EQ(d.properties.size(), 1u);
    // The outer quotes and the doubled inner ones are kept, and the '=' inside the quotes does not
    // split the value.
    EXPECT_EQ(d.properties[0].value, "\"A \"\"quoted\"\" = text\"");
    ASSERT_EQ(d.controls.size(), 2u);
    const auto& check = d.controls[0].children.at(0);
    EXPECT_EQ(check.type, "CheckBox");
    EXPECT_EQ(check.index, 3);
    EXPECT_EQ(check.line, 5);
    EXPECT_EQ(check.properties.at(0).line, 6);
    EXPECT_EQ(d.controls[1].name, "Label1");
}

TEST(FormFile, ErrorsNameTheLineAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "F.form:1: expected 'Form <name>'"},
        {"Window W\nEnd\n", "F.form:1: expected 'Form <name>'"},
        {"Form F\n  Caption \"x\"\nEnd\n",
         "F.form:2: expected 'Key = value', 'Begin <type> <name>' or 'End'"},
        {"Form F\n  Begin Label\n  End\nEnd\n",
         "F.form:2: expected 'Begin <type> <name>' or 'Begin <type> <name>(<index>)'"},
        {"Form F\n  Begin Label L(x)\n  End\nEnd\n",
         "F.form:2: expected 'Begin <type> <name>' or 'Begin <type> <name>(<index>)'"},
        {"Form F\n  Caption = \"open\nEnd\n",
         "F.form:2: missing or unterminated value for 'Caption'"},
        {"Form F\n  Caption =\nEnd\n", "F.form:2: missing or unterminated value for 'Caption'"},
        {"Form F\n  Begin Label L\n", "F.form:2: expected 'End' before the end of the file"},
        {"Form F\nEnd\nEnd\n", "F.form:3: text after the final 'End'"},
        {"Form F\n  1st = 2\nEnd\n", "F.form:2: '1st' is not a property name"},
    };
    for (const Case& c : cases) {
        const auto parsed = forms::ParseFormFile("F.form", c.text);
        // Ends the whole test at the first text that parses, since std::get below would throw.
        ASSERT_TRUE(std::holds_alternative<forms::FormFileError>(parsed)) << c.text;
        EXPECT_EQ(std::get<forms::FormFileError>(parsed).Text(), c.error) << c.text;
    }
}

// None of the 40 frames is closed, so the depth check must act before the end of the text is
// reached; otherwise the message would be about a missing 'End'.
TEST(FormFile, NestingIsBounded) {
    std::string text = "Form F\n";
    for (int i = 0; i < 40; ++i) {
        text += "Begin Frame F" + std::to_string(i) + "\n";
    }
    const auto parsed = forms::ParseFormFile("F.form", text);
    ASSERT_TRUE(std::holds_alternative<forms::FormFileError>(parsed));
    EXPECT_EQ(std::get<forms::FormFileError>(parsed).message, "controls nested too deeply");
}

}  // namespace
