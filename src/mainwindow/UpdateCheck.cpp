/*
 * Fetches a small version file, compares its version with the running one and offers the home page
 * when it is newer. RunUpdateCheck drives the whole path: the file is downloaded into the program
 * folder, ReadVersionRecord takes the text out of its first record, and ParseVersion turns that
 * text into two numbers. Each parsing step reports bad input as nullopt, so a damaged file ends in
 * the same branch as an old version.
 */
#include "mainwindow/UpdateCheck.h"

#include <windows.h>

#include <algorithm>
#include <charconv>

#include "base/BinaryFile.h"
#include "base/ByteReader.h"
#include "forms/DoEvents.h"
#include "forms/MsgBox.h"
#include "forms/Screen.h"
#include "services/Online.h"

namespace mainwindow {
namespace {

// Nine digits reach at most 999,999,999, which fits in 32 bits, so the conversion cannot overflow.
constexpr std::size_t kMaxVersionDigits = 9;

// The conversion must use up every character, so "12a", "+1" and " 1" are refused rather than read
// in part.
std::optional<std::uint32_t> ParseNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > kMaxVersionDigits) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::string VersionText(const Version& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor);
}

// The first record of the file; an unreadable file gives nothing.
std::optional<std::string> ReadUpdateFile(const std::string& path) {
    base::BinaryFile file;
    if (!file.Open(path, base::BinaryFile::Mode::Read)) return std::nullopt;
    const std::vector<std::uint8_t> record = file.ReadBytes(1, kRecordLength);
    return ReadVersionRecord(record);
}

class PointerReset {
public:
    PointerReset() { forms::Screen::SetMousePointer(forms::MousePointer::Hourglass); }
    ~PointerReset() { forms::Screen::SetMousePointer(forms::MousePointer::Default); }
    PointerReset(const PointerReset&) = delete;
    PointerReset& operator=(const PointerReset&) = delete;
};

}  // namespace

std::optional<std::string> ReadVersionRecord(std::span<const std::uint8_t> file) {
    // first() requires a count no larger than the span, hence the min for a short file. Cutting at
    // the record's end also makes a length above 124 (128 less the 4 header bytes) fail in the
    // reader.
    base::ByteReader r(file.first(std::min(file.size(), kRecordLength)));
    const std::uint16_t type = r.U16Le();
    const std::uint16_t length = r.U16Le();
    if (!r.Ok() || type != kTextType || length == 0) return std::nullopt;
    std::string text = r.String(length);
    if (!r.Ok()) return std::nullopt;
    return text;
}

std::optional<Version> ParseVersion(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto major = ParseNumber(text.substr(0, dot));
    // The split is at the first dot, so "1.2.3" leaves "2.3" as the minor part, which ParseNumber
    // refuses.
    const auto minor = ParseNumber(text.substr(dot + 1));
    if (!major || !minor) return std::nullopt;
    return Version{*major, *minor};
}

std::string NewVersionQuestion(const std::string& running, const std::string& newest) {
    return "New version of Kelvora Gleaner is available.\r\rYour Version: " + running +
           "\rNew Version: " + newest + "\r\rWould you like to download it now?";
}

void RunUpdateCheck(const UpdateCheckArgs& args) {
    // Held in an optional so that the pointer can be put back before a message box opens; on any
    // other way out the destructor does it.
    std::optional<PointerReset> busy(std::in_place);
    const std::string path = args.folder + kUpdateFileName;
    // DeleteFileA fails on a read-only file, so the attributes are cleared first. Both results are
    // ignored, as there may be no file from an earlier check.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
    forms::DoEvents();
    if (services::DownloadUrlToFile(args.site + "/" + kUpdateFileName, path) != 0) {
        busy.reset();
        if (args.manual) forms::MsgBox(kNoConnectionMessage, MB_ICONERROR);
        return;
    }
    forms::DoEvents();
    const std::optional<std::string> text = ReadUpdateFile(path);
    busy.reset();
    // Only a well-formed version is shown, and only a newer one is offered.
    const std::optional<Version> newest = text ? ParseVersion(*text) : std::nullopt;
    // Major is compared before minor, and both as numbers: 2.10 is newer than 2.9. No readable
    // version counts as nothing newer.
    if (!newest || *newest <= args.running) {
        if (args.manual) forms::MsgBox(kUpToDateMessage, MB_OK);
        return;
    }
    const int answer =
        forms::MsgBox(NewVersionQuestion(VersionText(args.running), *text), MB_YESNO | MB_ICONQUESTION);
    // An empty std::function throws when called, so a caller may leave openHomePage unset.
    if (answer == IDYES && args.openHomePage) args.openHomePage();
}

}  // namespace mainwindow
