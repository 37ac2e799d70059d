#pragma once
// Form9, the pause window of a scan: opened modally from a yield of the scan, which stays
// suspended there until Resume or Cancel closes the window.

#include <functional>

#include "forms/Form.h"
#include "forms/Picture.h"

namespace mainwindow {

class Form9 : public forms::Form {
public:
    struct Args {
        forms::Picture cancelIcon;                  // the icon Form1's ZelButton7 shows now
        double gradientColor = 16777215;            // DialogGradientColor
        std::function<void()> stopScan = {};        // Form1's ZelButton7_Click
        std::function<void()> yield = {};           // one turn of the message loop
    };
    explicit Form9(Args args);

    // Loads the window, shows it modally and returns when it has closed.
    static void ShowPaused(Args args);

protected:
    void OnLoad() override;

private:
    void ZelButton1_Click();  // Cancel
    void ZelButton7_Click();  // Resume

    Args args_;
};

}  // namespace mainwindow
