// Kelglean: the main program. The single-instance guard, then the main window, which runs the
// whole start-up while it loads, until its last window closes.

#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>

#include "forms/Form.h"
#include "forms/MsgBox.h"
#include "mainwindow/MainWindow.h"

#if defined(UNICODE) || defined(_UNICODE)
#error "This program uses the ANSI (...A) Win32 functions only."
#endif

namespace {

// Says why the program cannot go on: on the standard error too, since a start that fails early
// may have no desktop to show the message on.
int CannotStart(const std::string& why) {
    std::fprintf(stderr, "Kelvora Gleaner cannot start: %s\n", why.c_str());
    std::fflush(stderr);
    forms::MsgBox(why, MB_OK | MB_ICONSTOP, "Kelvora Gleaner");
    return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mainwindow::MainWindow form;
    if (!form.Initialize()) {
        return 0;
    }
    try {
        form.Load();
    } catch (const std::exception& e) {
        return CannotStart(e.what());
    } catch (...) {
        return CannotStart("an unknown error stopped the start.");
    }
    forms::RunApplication();
    return 0;
}
