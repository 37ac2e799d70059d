/*
 * Puts a message on screen through the platform's message box, or hands it to an installed sink
 * that answers in its place. Prompt, title and style are packed into one call record first, so a
 * sink sees the same final title a user would. Only on the platform path is the prompt measured
 * and refitted to the screen, so a sink gets the raw text. The current sink is one file-wide
 * pointer that is borrowed, so a sink must be uninstalled before it dies.
 */
#include "forms/MsgBox.h"

#include <algorithm>

#include "base/MessageFit.h"
#include "forms/Application.h"
#include "forms/Gdi.h"

namespace forms {
namespace {

MessageSink* gSink = nullptr;

// Of the screen's work area, the share a box's text may take across, and the height its
// caption, buttons and margins take.
constexpr int kTextWidthPercent = 60;
constexpr int kBoxChromeHeight = 150;

// The prompt laid out so that the box fits the screen of `owner`: a long path wrapped or
// shortened, never a box wider or taller than the screen.
std::string FittedToScreen(const std::string& prompt, HWND owner) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!GetMonitorInfoA(MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY), &monitor) ||
        !SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        return prompt;
    }
    // Measured in the font the system uses for message boxes, so the widths match what the box
    // will draw.
    GdiObject<HFONT> font(CreateFontIndirectA(&metrics.lfMessageFont));
    WindowDc dc(nullptr);
    if (!font.get() || !dc.get()) {
        return prompt;
    }
    // Declared after font and dc, so it is destroyed before them: GDI needs a font out of the
    // device context before the font is deleted.
    SelectGuard keep(dc.get(), font.get());
    TEXTMETRICA text{};
    GetTextMetricsA(dc.get(), &text);
    const RECT& work = monitor.rcWork;
    const int maxWidth = static_cast<int>(work.right - work.left) * kTextWidthPercent / 100;
    const int lineHeight = std::max(1, static_cast<int>(text.tmHeight + text.tmExternalLeading));
    const int height = static_cast<int>(work.bottom - work.top) - kBoxChromeHeight;
    // With a work area 1040 high and lines of 15, (1040 - 150) / 15 gives 59 lines. Both max calls
    // keep the values at 1 or more, which also rules out a division by zero.
    const int maxLines = std::max(1, height / lineHeight);
    const auto width = [&](std::string_view line) {
        RECT r{};
        DrawTextA(dc.get(), line.data(), static_cast<int>(line.size()), &r,
                  DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
        return static_cast<int>(r.right - r.left);
    };
    return base::FitMessage(prompt, maxWidth, static_cast<std::size_t>(maxLines), width);
}

int FirstButton(UINT buttons) {
    switch (buttons) {
        case MB_OKCANCEL:
            return IDOK;
        case MB_ABORTRETRYIGNORE:
            return IDABORT;
        case MB_YESNOCANCEL:
        case MB_YESNO:
            return IDYES;
        case MB_RETRYCANCEL:
            return IDRETRY;
        default:
            return IDOK;
    }
}

}  // namespace

int MsgBox(std::string_view prompt, UINT style, std::string_view title) {
    MessageBoxCall call{std::string(prompt),
                        title.empty() ? Application::Title() : std::string(title), style};
    if (gSink) {
        return gSink->Answer(call);
    }
    const HWND owner = GetActiveWindow();
    const std::string shown = FittedToScreen(call.prompt, owner);
    return MessageBoxA(owner, shown.c_str(), call.title.c_str(), style);
}

MessageSink* SetMessageSink(MessageSink* sink) {
    MessageSink* previous = gSink;
    gSink = sink;
    return previous;
}

RecordingMessageSink::RecordingMessageSink() : previous_(SetMessageSink(this)) {}

// Puts back the sink found at construction, so recorders can nest as long as they end in reverse
// order.
RecordingMessageSink::~RecordingMessageSink() { SetMessageSink(previous_); }

// The call is recorded before an answer is picked, and queued answers are used up oldest first.
int RecordingMessageSink::Answer(const MessageBoxCall& call) {
    calls_.push_back(call);
    if (answers_.empty()) {
        return FirstButton(call.Buttons());
    }
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

}  // namespace forms
