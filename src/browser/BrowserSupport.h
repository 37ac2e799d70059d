#pragma once
// Small helpers shared by the browser's files: skipping a failing step, the side bar locked
// for a batch of changes, and the hourglass around long work.

#include <exception>

#include "controls/sidebar/KelvoraBar.h"
#include "forms/Screen.h"

namespace browser::detail {

// Runs one step of a routine that skips its failing steps.
template <class F>
void Step(F&& f) {
    try {
        f();
    } catch (const std::exception&) {
    }
}

class LockedBar {
public:
    explicit LockedBar(controls::KelvoraBar& bar) : bar_(bar) { bar_.SetLocked(true); }
    ~LockedBar() { bar_.SetLocked(false); }
    LockedBar(const LockedBar&) = delete;
    LockedBar& operator=(const LockedBar&) = delete;

private:
    controls::KelvoraBar& bar_;
};

class Hourglass {
public:
    Hourglass() { forms::Screen::SetMousePointer(forms::MousePointer::Hourglass); }
    ~Hourglass() { forms::Screen::SetMousePointer(forms::MousePointer::Default); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

}  // namespace browser::detail
