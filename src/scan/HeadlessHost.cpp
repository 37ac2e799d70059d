#include "scan/HeadlessHost.h"

namespace scan {

void HeadlessHost::DoEvents() {
    ++doEvents;
    if (onDoEvents) onDoEvents();
}

std::string HeadlessHost::ShortcutTarget(const std::string& linkPath) {
    const auto it = shortcuts.find(linkPath);
    return it == shortcuts.end() ? linkPath : it->second;
}

}  // namespace scan
