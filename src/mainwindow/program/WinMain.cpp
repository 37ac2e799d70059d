// Kelglean: the main program. The single-instance guard, then the main window, which runs the
// whole start-up while it loads, until its last window closes.

#include <windows.h>

#include <exception>

#include "forms/Form.h"
#include "forms/MsgBox.h"
#include "mainwindow/MainWindow.h"

#if defined(UNICODE) || defined(_UNICODE)
#error "This program uses the ANSI (...A) Win32 functions only."
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    mainwindow::MainWindow form;
    if (!form.Initialize()) {
        return 0;
    }
    try {
        form.Load();
    } catch (const std::exception& e) {
        forms::MsgBox(e.what(), MB_OK | MB_ICONSTOP, "Kelvora Gleaner");
        return 1;
    }
    forms::RunApplication();
    return 0;
}
