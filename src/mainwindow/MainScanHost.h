#pragma once
// The scan engine's host for the main window: the platform half (yields, messages, free space,
// shortcuts, the picture check) and, once the scan panel is wired, its labels, bars, results
// list and side-bar captions, which the scan commands provide through SetPanel.

#include <windows.h>

#include "scan/win/PlatformHost.h"

namespace mainwindow {

class MainScanHost : public scan::win::PlatformHost {
public:
    explicit MainScanHost(std::string programFolder) : PlatformHost(std::move(programFolder)) {}

    // The scan panel's part of the host (nullptr: panel calls do nothing). Borrowed.
    void SetPanel(scan::ScanHost* panel) { panel_ = panel; }

    void SetLabel(scan::PanelLabel label, const std::string& text) override;
    void SetProgressMax(scan::ProgressBar bar, std::int32_t max) override;
    void SetProgressValue(scan::ProgressBar bar, std::int32_t value) override;
    void AddResultRow(const scan::ResultRow& row) override;
    int ResultRowCount() const override;
    void SetSideBarCaption(int group, int item, const std::string& caption) override;
    bool StopButtonEnabled() const override;
    // Lets the panel draw what is due, then yields.
    void DoEvents() override;
    // The same: the yield is cheap within a tick of the clock.
    void KeepAnswering() override { DoEvents(); }

private:
    scan::ScanHost* panel_ = nullptr;
    DWORD lastYield_ = 0;  // the clock's tick at the last yield that went through
    bool yielded_ = false;
};

}  // namespace mainwindow
