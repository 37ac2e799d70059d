#include "forms/MsgBox.h"

#include "forms/Application.h"

namespace forms {
namespace {

MessageSink* gSink = nullptr;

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
    return MessageBoxA(GetActiveWindow(), call.prompt.c_str(), call.title.c_str(), style);
}

MessageSink* SetMessageSink(MessageSink* sink) {
    MessageSink* previous = gSink;
    gSink = sink;
    return previous;
}

RecordingMessageSink::RecordingMessageSink() : previous_(SetMessageSink(this)) {}

RecordingMessageSink::~RecordingMessageSink() { SetMessageSink(previous_); }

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
