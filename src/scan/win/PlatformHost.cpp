/*
 * Answers the scan engine's questions to the platform by handing them on to the forms layer, the
 * shell link reader and the picture checks. What differs is the thread: stored finds, and finds or
 * PCX candidates above kCheckHereBytes, go through Answering, which runs the check on the checking
 * thread and calls DoEvents until it is done. The other questions are answered on the caller's
 * thread.
 */
#include "scan/win/PlatformHost.h"

#include <windows.h>

#include "forms/DoEvents.h"
#include "forms/MsgBox.h"
#include "forms/Screen.h"
#include "pictures/PcxWriter.h"
#include "pictures/TiffKinds.h"
#include "scan/PictureFindCheck.h"
#include "scan/win/PictureCheck.h"
#include "services/ShellLink.h"

namespace scan::win {

std::optional<std::uint64_t> FreeBytesOfFolder(const std::string& folder) {
    // The folder itself, not its drive letter: a program run from a network share has none.
    ULARGE_INTEGER available{};
    if (folder.empty() || !GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)) return std::nullopt;
    // Bytes the current user may still use, which a disk quota can make fewer than the volume's
    // free bytes.
    return available.QuadPart;
}

void PlatformHost::ShowCriticalMessage(const std::string& text) { forms::MsgBox(text, MB_OK | MB_ICONERROR); }

void PlatformHost::RestoreDefaultPointer() { forms::Screen::SetMousePointer(forms::MousePointer::Default); }

void PlatformHost::DoEvents() { forms::DoEvents(); }

std::optional<std::uint64_t> PlatformHost::FreeBytesOfProgramDrive() { return FreeBytesOfFolder(programFolder_); }

// A link that cannot be read, or that names no target, is answered with its own path, not with an
// empty one.
std::string PlatformHost::ShortcutTarget(const std::string& linkPath) {
    services::cShellLinkA link;
    if (!link.GetLinkInfo(linkPath) || link.ExeName().empty()) return linkPath;
    return link.ExeName();
}

template <class Check>
auto PlatformHost::Answering(Check check) -> decltype(check()) {
    std::optional<decltype(check())> answer;
    // Run returns only when the check has run, so the captures by reference hold and `answer` is
    // filled; when the check throws, Run throws too and the dereference below is not reached.
    checking_.Run([&] { answer = check(); }, [this] { DoEvents(); });
    return *answer;
}

bool PlatformHost::IsPicture(const std::string& path) {
    return Answering([&] { return IsPictureFile(path); });
}

std::optional<bool> PlatformHost::IsPictureBytes(base::ByteView find, Format format) {
    // A find of exactly 262144 bytes is still checked here; one byte more moves it to the checking
    // thread. Both ways use the same pictureCheck_ and its kept answers.
    if (find.size() <= kCheckHereBytes) return pictureCheck_.IsPicture(find, format);
    return Answering([&] { return pictureCheck_.IsPicture(find, format); });
}

bool PlatformHost::RefusedByHead(base::ByteView head, std::uint64_t size, Format format) {
    return IsRefusedByHead(head, size, format);
}

bool PlatformHost::PictureTooLarge(base::ByteView bytes, std::uint64_t size, Format format) {
    return IsTooLargeToCheck(bytes, size, format);
}

std::string PlatformHost::KindNotDecoded(base::ByteView bytes, Format format) {
    return format == Format::TIF ? pictures::TiffKindNotDecoded(bytes) : std::string();
}

std::size_t PlatformHost::LeastPicture(Format format, base::ByteView first) {
    return scan::LeastPicture(format, first);
}

std::string PlatformHost::FileKindNotDecoded(const std::string& path) { return StoredKindNotDecoded(path); }

bool PlatformHost::PictureFileTooLarge(const std::string& path) { return IsTooLargeFileToCheck(path); }

bool PlatformHost::PictureHeaderLooksWritten(const FindRead& read, std::uint64_t size, Format format) {
    return HeaderLooksWrittenFor(read, size, format);
}

std::optional<std::uint64_t> PlatformHost::ReencodedPcxLength(base::ByteView candidate, std::uint64_t limit) {
    // The candidate's size picks the thread, not `limit`.
    const auto length = candidate.size() <= kCheckHereBytes
                            ? pictures::PcxReencodedLength(candidate, limit)
                            : Answering([&] { return pictures::PcxReencodedLength(candidate, limit); });
    if (!length) return std::nullopt;
    return std::uint64_t{*length};
}

}  // namespace scan::win
