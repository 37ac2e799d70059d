/*
 * The answers that need more than a line, read from the host's settable members.
 */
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

std::optional<bool> HeadlessHost::IsPictureBytes(base::ByteView find, Format format) {
    // The byte hook wins when both are set; with neither, finds pass.
    if (isPictureBytes) return isPictureBytes(find, format);
    if (isPicture) return std::nullopt;
    return true;
}

}  // namespace scan
