#include "mainwindow/core/FileLabel.h"

#include <algorithm>

namespace mainwindow {
namespace {

constexpr std::string_view kLeftOut = "...";

// Where the name starts: after ")", the "-" that follows it and the blanks after that.
std::size_t NameStart(std::string_view text) {
    if (text.empty() || text.front() != '(') return 0;
    const std::size_t close = text.find(')');
    if (close == std::string_view::npos) return 0;
    const std::size_t dash = text.find_first_not_of(' ', close + 1);
    if (dash == std::string_view::npos || text[dash] != '-') return 0;
    const std::size_t name = text.find_first_not_of(' ', dash + 1);
    return name == std::string_view::npos ? 0 : name;
}

// The name with `cut` characters taken from the middle of its stem (the part before the
// extension), the stem's start keeping the odd one.
std::string Shortened(std::string_view name, std::size_t extension, std::size_t cut) {
    const std::size_t stem = name.size() - extension;
    const std::size_t kept = stem - std::min(cut, stem);
    const std::size_t head = (kept + 1) / 2;
    const std::size_t tail = kept - head;
    std::string out(name.substr(0, head));
    out += kLeftOut;
    out += name.substr(stem - tail);
    return out;
}

// The fewest characters cut (1 to `most`) for which `fits` holds; `most` when none.
std::size_t FewestCut(std::size_t most, const std::function<bool(std::size_t)>& fitsWithCut) {
    std::size_t low = 1, high = most;
    if (!fitsWithCut(high)) return high;
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (fitsWithCut(mid)) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

}  // namespace

std::string FitFolderLabel(std::string_view text,
                           const std::function<bool(std::string_view)>& fits) {
    if (text.empty() || fits(text)) return std::string(text);
    const std::size_t cut =
        FewestCut(text.size(), [&](std::size_t n) { return fits(Shortened(text, 0, n)); });
    return Shortened(text, 0, cut);
}

std::string FitFileLabel(std::string_view text, const std::function<bool(std::string_view)>& fits) {
    if (fits(text)) return std::string(text);
    const std::size_t start = NameStart(text);
    const std::string_view size = text.substr(0, start);
    const std::string_view name = text.substr(start);
    // An extension is the last "." and what follows, when it is short and not the whole name.
    const std::size_t dot = name.rfind('.');
    const std::size_t extension =
        dot != std::string_view::npos && dot > 0 && name.size() - dot <= 8 ? name.size() - dot : 0;
    const std::size_t stem = name.size() - extension;
    if (stem == 0) return std::string(text);
    const auto withCut = [&](std::size_t cut) { return std::string(size) + Shortened(name, extension, cut); };
    // The fewest characters cut that fit; with the whole stem cut the text is shown as it is.
    return withCut(FewestCut(stem, [&](std::size_t n) { return fits(withCut(n)); }));
}

}  // namespace mainwindow
