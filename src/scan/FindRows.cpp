#include "scan/FindRows.h"

#include <array>
#include <charconv>
#include <cmath>
#include <utility>

#include "base/NumberFormat.h"
#include "scan/FileSystem.h"
#include "scan/ScanLosses.h"
#include "scan/Store.h"

namespace scan {
namespace {

// `text` in lower case, in `out` (its memory kept).
void AssignLowerCase(std::string& out, std::string_view text) {
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out[i] = static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 'a' - 'A' : 0));
    }
}

// The labels and captions are composed in the scan's label text, whose memory is kept from one
// find to the next.
void UpdateTotals(ScanState& s) {
    std::string& text = s.findTexts.label;
    text.clear();
    AppendCountText(text, s.host.ResultRowCount(), false);
    text += ' ';
    text += s.texts.filesFound;
    s.host.SetLabel(PanelLabel::FilesFound, text);
    text.assign("[ ");
    text += MegabytesText(s.ExtractedBytes);
    text += " MB ]";
    s.host.SetLabel(PanelLabel::Megabytes, text);
}

void ShowFormatCount(ScanState& s, Format f) {
    const FormatInfo& info = Info(f);
    std::string& caption = s.findTexts.label;
    caption.assign(info.sideBarLabel);
    caption += '\t';
    AppendCountText(caption, s.store.Counter(f), true);
    s.host.SetSideBarCaption(info.sideBarGroup, info.sideBarItem, caption);
}

// The row is composed in the scan's row, whose memory is kept from one find to the next.
void AddRow(ScanState& s, std::string_view sourceName, const std::string& sourcePath, std::string_view format,
            std::int64_t size, std::string_view findName, bool nameToLowerCase, const std::string& findPath) {
    ResultRow& row = s.findTexts.row;
    if (s.findTexts.fileOf != sourceName) {  // the same for every find of a file
        AssignLowerCase(row.file, sourceName);
        s.findTexts.fileOf.assign(sourceName);
    }
    row.type.assign(format);
    row.size = SizeText(size);
    if (nameToLowerCase) {
        AssignLowerCase(row.findName, findName);
    } else {
        row.findName.assign(findName);
    }
    row.containsFile.assign(sourcePath);
    row.findPath.assign(findPath);
    s.host.AddResultRow(row);
}

// The last part of a path, after its last separator.
std::string_view NameOfPath(std::string_view path) {
    std::size_t start = path.size();
    while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
    return path.substr(start);
}

}  // namespace

bool KeepWrittenFind(ScanState& s, Format f, std::int32_t number, std::int64_t length, const std::string& path,
                     const std::string& sourceName, const std::string& sourcePath) noexcept {
    try {
        AddRow(s, sourceName, sourcePath, Info(f).code, length, NameOfPath(path), true, path);
    } catch (...) {
        fs::DeleteFile(path);
        NotSavedForLackOfMemory(s);
        return false;
    }
    s.store.KeepFind(f, number);
    s.ExtractedBytes += static_cast<double>(length);
    try {
        ShowFormatCount(s, f);
        UpdateTotals(s);
    } catch (...) {
        // shown with the next find
    }
    return true;
}

std::string SizeText(std::int64_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " Bytes";
    return base::FormatNumber(static_cast<double>(bytes) / 1024.0, "##,##0") + " KB";
}

std::string MegabytesText(double bytes) {
    // Whole bytes below 8 GiB: the hundredths of a mebibyte and the rest, in 2^-20 of one,
    // rounded on whole numbers. There the pattern's rounding (on a decimal text of 12 places,
    // halves within 1e-9 taken as halves) gives the same: a rest is 0, a half or 2^-20 and more
    // away from one.
    constexpr double kMostExact = 8589934592.0;
    if (!(bytes >= 0 && bytes < kMostExact) || bytes != std::floor(bytes)) {
        return base::FormatNumber(bytes / 1048576.0, "#,##0.00");
    }
    const std::uint64_t scaled = static_cast<std::uint64_t>(bytes) * 100;
    std::uint64_t hundredths = scaled >> 20;
    const std::uint64_t rest = scaled & 0xFFFFF;
    if (rest > 0x80000 || (rest == 0x80000 && hundredths % 2 == 1)) ++hundredths;
    std::string text = CountText(static_cast<std::int64_t>(hundredths / 100), true);
    text += '.';
    text += static_cast<char>('0' + hundredths % 100 / 10);
    text += static_cast<char>('0' + hundredths % 10);
    return text;
}

void AppendCountText(std::string& out, std::int64_t count, bool zeroShown) {
    constexpr std::int64_t kMostExact = std::int64_t{1} << 53;  // whole in a double
    if (count < 0 || count >= kMostExact) {
        out += base::FormatNumber(static_cast<double>(count), zeroShown ? "#,##0" : "#,##");
        return;
    }
    if (count == 0) {
        if (zeroShown) out += '0';
        return;
    }
    std::array<char, 24> digits;  // to_chars sets what is read
    const std::size_t n = static_cast<std::size_t>(std::to_chars(digits.data(), digits.data() + digits.size(), count).ptr - digits.data());
    std::array<char, 32> grouped;
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) grouped[length++] = ',';
        grouped[length++] = digits[i];
    }
    out.append(grouped.data(), length);
}

std::string CountText(std::int64_t count, bool zeroShown) {
    std::string text;
    AppendCountText(text, count, zeroShown);
    return text;
}

void AddFindToResultList(ScanState& s, const std::string& sourceName, const std::string& format,
                         std::int64_t size, const std::string& findName, const std::string& findPath) {
    AddRow(s, sourceName, s.SourceFilePath, format, size, findName, false, findPath);
}

void UpdateFormatCountOnSideBar(ScanState& s, std::string_view extension) {
    if (const auto f = FormatFromCode(extension)) ShowFormatCount(s, *f);
}

}  // namespace scan
