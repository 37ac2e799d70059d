/*
 * Answers questions about the running executable and passes log entries on. Path and ExeName are
 * cut from the module's file name on each call, and the title, the log source and the instance
 * mutex take their default names from ExeName. The title and the log destination are process-wide
 * variables without a lock.
 */
#include "forms/Application.h"

#include <optional>

namespace forms {
namespace {

std::optional<std::string> gTitle;
EventLogSink* gEventSink = nullptr;

std::string ModulePath() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    // On failure n is 0, so the path, and the names cut from it, come out empty.
    return std::string(buffer, n);
}

void WritePlatformLog(EventType type, const std::string& text) {
    HANDLE source = RegisterEventSourceA(nullptr, Application::ExeName().c_str());
    if (!source) {
        return;
    }
    const char* strings[] = {text.c_str()};
    // The cast works because EventType uses the platform's own values 1, 2 and 4.
    ReportEventA(source, static_cast<WORD>(type), 0, 0, nullptr, 1, 0, strings, nullptr);
    DeregisterEventSource(source);
}

}  // namespace

std::string Application::Path() {
    std::string path = ModulePath();
    const auto slash = path.find_last_of('\\');
    if (slash == std::string::npos) {
        return {};
    }
    // A drive root keeps its backslash, as "C:\".
    return path.substr(0, slash == 2 && path[1] == ':' ? 3 : slash);
}

std::string Application::ExeName() {
    std::string name = ModulePath();
    const auto slash = name.find_last_of('\\');
    if (slash != std::string::npos) {
        name.erase(0, slash + 1);
    }
    // Searched after the folder is gone, so a dot in a folder name does no harm; "tool.v2.exe"
    // becomes "tool.v2".
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

const std::string& Application::Title() {
    if (!gTitle) {
        gTitle = ExeName();
    }
    return *gTitle;
}

void Application::SetTitle(std::string title) { gTitle = std::move(title); }

HINSTANCE Application::Instance() { return GetModuleHandleA(nullptr); }

bool Application::PrevInstance() {
    // The mutex lives as long as the process, so later copies see this one.
    static const bool previous = [] {
        const std::string name = "KgInstance." + ExeName();
        HANDLE mutex = CreateMutexA(nullptr, FALSE, name.c_str());
        // The error code must be read directly after CreateMutexA. The static runs this once,
        // since a second run would find the process's own mutex and report another copy.
        return mutex != nullptr && GetLastError() == ERROR_ALREADY_EXISTS;
    }();
    return previous;
}

void Application::LogEvent(std::string_view text, EventType type) {
    const std::string line(text);
    if (gEventSink) {
        gEventSink->Write(type, line);
    } else {
        WritePlatformLog(type, line);
    }
}

// The sink is not owned: it must outlive its use here, and the caller can put the returned one
// back.
EventLogSink* Application::SetEventLogSink(EventLogSink* sink) {
    EventLogSink* previous = gEventSink;
    gEventSink = sink;
    return previous;
}

}  // namespace forms
