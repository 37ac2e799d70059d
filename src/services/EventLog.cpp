/*
 * Sends error text to the log a shared pointer names, at first the Windows application log.
 * ScopedEventLog swaps that pointer and puts the previous one back, so nested scopes must end in
 * reverse order.
 */
#include "services/EventLog.h"

#include <windows.h>

namespace services {
namespace {

constexpr char kEventSource[] = "Kelvora Gleaner";

class ApplicationEventLog : public EventLog {
public:
    void WriteError(const std::string& text) override {
        HANDLE source = RegisterEventSourceA(nullptr, kEventSource);
        if (!source) return;
        const char* strings[] = {text.c_str()};
        ReportEventA(source, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
        DeregisterEventSource(source);
    }
};

// Returns the pointer by reference, so that a scope can replace it.
EventLog*& InstalledLog() {
    static ApplicationEventLog application;
    static EventLog* installed = &application;
    return installed;
}

}  // namespace

void LogError(const std::string& text) {
    InstalledLog()->WriteError(text);
}

ScopedEventLog::ScopedEventLog(EventLog& log) : previous_(InstalledLog()) {
    InstalledLog() = &log;
}

ScopedEventLog::~ScopedEventLog() {
    InstalledLog() = previous_;
}

}  // namespace services
