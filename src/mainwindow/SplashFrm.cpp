#include "mainwindow/SplashFrm.h"

#include <string>

#include "controls/progressbar/ZelkBar.h"
#include "forms/Application.h"
#include "forms/Graphics.h"
#include "forms/Screen.h"
#include "services/CenterForm.h"

namespace mainwindow {
namespace {

// Twips of the picture, the whole inside of the window: the frame comes on top, so the
// picture is drawn at its own size.
constexpr int kWidth = 6735;
constexpr int kHeight = 3000;

}  // namespace

void SplashFrm::OnLoad() {
    // A fixed dialog border without a title bar, as a dialog with no caption and no control box.
    const LONG_PTR style = GetWindowLongPtrA(Hwnd(), GWL_STYLE);
    SetWindowLongPtrA(Hwnd(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CAPTION)) | WS_DLGFRAME);
    SetWindowPos(Hwnd(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RECT outer{0, 0, forms::TwipsToPixelsX(kWidth), forms::TwipsToPixelsY(kHeight)};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrA(Hwnd(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(Hwnd(), GWL_EXSTYLE)));
    SetWindowPos(Hwnd(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Get<forms::Image>("Image1").Move(0, 0, kWidth, kHeight);
    Get<forms::Label>("Label2").SetCaption("");
    Get<forms::Label>("Label3").SetCaption("");
    Get<forms::Label>("Label4").SetCaption("Version: " + std::to_string(forms::Application::kMajor) +
                                           "." + std::to_string(forms::Application::kMinor));
    services::CenterForm(*this);
}

void SplashFrm::OnActivate() { Get<forms::Label>("Label3").SetCaption(""); }

void SplashFrm::SetFormatLabel(std::string_view text) {
    Get<forms::Label>("Label2").SetCaption(text);
}

void SplashFrm::SetStatus(std::string_view text) { Get<forms::Label>("Label1").SetCaption(text); }

void SplashFrm::SetProgressMax(int max) { Get<controls::ZelkBar>("ZelkBar1").SetMax(max); }

void SplashFrm::SetProgress(int value) { Get<controls::ZelkBar>("ZelkBar1").SetValue(value); }

}  // namespace mainwindow
