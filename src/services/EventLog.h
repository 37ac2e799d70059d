#pragma once
// Where services write failures that nobody is shown: the application event log, or a test's
// recorder while one is installed.

#include <string>

namespace services {

class EventLog {
public:
    virtual ~EventLog() = default;
    virtual void WriteError(const std::string& text) = 0;
};

// Writes one error entry to the log in use (the platform's application log by default).
void LogError(const std::string& text);

// Installs `log` for the lifetime of this object; the log in use before comes back after it.
class ScopedEventLog {
public:
    explicit ScopedEventLog(EventLog& log);
    ~ScopedEventLog();
    ScopedEventLog(const ScopedEventLog&) = delete;
    ScopedEventLog& operator=(const ScopedEventLog&) = delete;

private:
    EventLog* previous_;
};

}  // namespace services
