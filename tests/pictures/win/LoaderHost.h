#pragma once
// A form with one picture box that takes the size of what is loaded into it (pixels, green
// where nothing is drawn), for the picture loaders' tests.

#include <string>

#include "forms/Form.h"
#include "forms/PictureBox.h"

namespace pictures::testing {

class LoaderHost {
public:
    explicit LoaderHost(const std::string& name) : form_(name) {
        form_.SetDescription(name + ".form", "Form " + name + R"(
    ClientWidth = 3000
    ClientHeight = 3000
    Begin PictureBox Box
        Width = 1500
        Height = 1500
        BorderStyle = 0
        AutoRedraw = True
        AutoSize = True
        ScaleMode = 3
        BackColor = 0x0000FF00
    End
End
)");
        form_.Load();
    }
    forms::PictureBox& Box() { return form_.Get<forms::PictureBox>("Box"); }

private:
    forms::Form form_;
};

}  // namespace pictures::testing
