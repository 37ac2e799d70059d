#pragma once
// The one message box every message of the program goes through, with a seam for tests.

#include <windows.h>

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// Buttons and icons are the platform's MB_ flags; answers are its ID values (IDOK, IDYES...).
struct MessageBoxCall {
    std::string prompt;
    std::string title;
    UINT style = MB_OK;

    UINT Icon() const { return style & MB_ICONMASK; }
    UINT Buttons() const { return style & MB_TYPEMASK; }
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual int Answer(const MessageBoxCall& call) = 0;
};

// Shows the message; an empty title becomes the application title. Returns the button chosen.
int MsgBox(std::string_view prompt, UINT style = MB_OK, std::string_view title = {});

// Replaces the platform's message box while it lives: records every call and answers from a
// queue (then with the first button of the call's set).
class RecordingMessageSink : public MessageSink {
public:
    RecordingMessageSink();
    ~RecordingMessageSink() override;
    RecordingMessageSink(const RecordingMessageSink&) = delete;
    RecordingMessageSink& operator=(const RecordingMessageSink&) = delete;

    int Answer(const MessageBoxCall& call) override;
    void QueueAnswer(int answer) { answers_.push_back(answer); }
    const std::vector<MessageBoxCall>& Calls() const { return calls_; }

private:
    MessageSink* previous_;
    std::deque<int> answers_;
    std::vector<MessageBoxCall> calls_;
};

// Installs a sink (nullptr = the platform's box); returns the previous one.
MessageSink* SetMessageSink(MessageSink* sink);

}  // namespace forms
