#include "mainwindow/MainScanHost.h"

#include "forms/DoEvents.h"

namespace mainwindow {

void MainScanHost::SetLabel(scan::PanelLabel label, const std::string& text) {
    if (panel_) {
        panel_->SetLabel(label, text);
    }
}

void MainScanHost::SetProgressMax(scan::ProgressBar bar, std::int32_t max) {
    if (panel_) {
        panel_->SetProgressMax(bar, max);
    }
}

void MainScanHost::SetProgressValue(scan::ProgressBar bar, std::int32_t value) {
    if (panel_) {
        panel_->SetProgressValue(bar, value);
    }
}

void MainScanHost::AddResultRow(const scan::ResultRow& row) {
    if (panel_) {
        panel_->AddResultRow(row);
    }
}

int MainScanHost::ResultRowCount() const { return panel_ ? panel_->ResultRowCount() : 0; }

void MainScanHost::SetSideBarCaption(int group, int item, const std::string& caption) {
    if (panel_) {
        panel_->SetSideBarCaption(group, item, caption);
    }
}

void MainScanHost::DoEvents() {
    // The engine yields at every match, a million times in 140 MB of program bytes: within one
    // tick of the clock nothing has come due since the last yield.
    const DWORD tick = forms::PumpTick();
    if (yielded_ && tick == lastYield_) {
        return;
    }
    yielded_ = true;
    lastYield_ = tick;
    if (panel_) {
        panel_->DoEvents();
    }
    PlatformHost::DoEvents();
}

bool MainScanHost::StopButtonEnabled() const { return panel_ ? panel_->StopButtonEnabled() : true; }

}  // namespace mainwindow
