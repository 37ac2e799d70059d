#pragma once
// The running program: its folder, name, version and title, its instance, and the event log.

#include <windows.h>

#include <string>
#include <string_view>

namespace forms {

enum class EventType { Error = 1, Warning = 2, Information = 4 };

// Where event-log entries go; the real one writes to the platform's application log.
class EventLogSink {
public:
    virtual ~EventLogSink() = default;
    virtual void Write(EventType type, const std::string& text) = 0;
};

class Application {
public:
    static constexpr int kMajor = 6;
    static constexpr int kMinor = 3;

    // The program folder, without a trailing backslash (a drive root keeps its "C:\").
    static std::string Path();
    // The executable's file name without folder and extension.
    static std::string ExeName();
    // The title message boxes show; defaults to the executable name.
    static const std::string& Title();
    static void SetTitle(std::string title);
    static HINSTANCE Instance();
    // True when another copy of this executable is already running (per user session).
    static bool PrevInstance();

    static void LogEvent(std::string_view text, EventType type = EventType::Information);
    // Swaps the event-log destination; returns the previous one (nullptr = the platform's log).
    static EventLogSink* SetEventLogSink(EventLogSink* sink);
};

}  // namespace forms
