/*
 * Shows a modal window with two ways out: ZelButton7 just closes it, while ZelButton1 first calls
 * the caller's stopScan.
 */
#include "mainwindow/Form9.h"

#include "controls/button/ZelButton.h"
#include "services/CenterForm.h"
#include "services/Gradient.h"

namespace mainwindow {

Form9::Form9(Args args) : Form("Form9"), args_(std::move(args)) { controls::ZelButton::Register(); }

void Form9::ShowPaused(Args args) {
    Form9 window(std::move(args));
    window.Load();
    window.ShowModal();
    if (window.Loaded()) window.Unload();
}

void Form9::OnLoad() {
    Get<controls::ZelButton>("ZelButton1").SetIcon(args_.cancelIcon);
    services::CenterForm(Hwnd());
    services::PaintGradient(Surface(), args_.gradientColor, 16777215, 1);
    Get<controls::ZelButton>("ZelButton1").onClick = [this] { ZelButton1_Click(); };
    Get<controls::ZelButton>("ZelButton7").onClick = [this] { ZelButton7_Click(); };
}

void Form9::ZelButton1_Click() {
    if (args_.stopScan) args_.stopScan();
    // The turn of the message loop may itself close the window, hence the Loaded test before
    // Unload.
    if (args_.yield) args_.yield();
    if (Loaded()) Unload();
}

void Form9::ZelButton7_Click() { Unload(); }

}  // namespace mainwindow
