#pragma once
// SplashFrm: the window shown while the program starts, with the count of the store of finds.

#include <string_view>

#include "forms/Form.h"

namespace mainwindow {

class SplashFrm : public forms::Form {
public:
    SplashFrm() : Form("SplashFrm") {}

    void SetFormatLabel(std::string_view text);  // Label2
    void SetStatus(std::string_view text);       // Label1
    void SetProgressMax(int max);                // ZelkBar1
    void SetProgress(int value);

protected:
    void OnLoad() override;
    void OnActivate() override;
};

}  // namespace mainwindow
