#include "base/MessageFit.h"

#include <algorithm>
#include <vector>

namespace base {
namespace {

struct Line {
    std::string text;
    std::string_view end;  // the line end after it: CR LF, CR, LF or none
};

std::vector<Line> SplitKeepingEnds(std::string_view text) {
    std::vector<Line> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '\r' && text[i] != '\n') {
            ++i;
            continue;
        }
        const std::size_t n = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        lines.push_back({std::string(text.substr(start, i - start)), text.substr(i, n)});
        i += n;
        start = i;
    }
    lines.push_back({std::string(text.substr(start)), {}});
    return lines;
}

std::string Joined(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& l : lines) {
        out += l.text;
        out += l.end;
    }
    return out;
}

// How many characters of `rest` (too wide as a whole) go on one line: up to the last blank or
// "\" or "/" that fits, else as many as fit, and never none.
std::size_t PartThatFits(std::string_view rest, int maxWidth, const LineWidth& width) {
    std::size_t low = 1, high = rest.size() - 1;
    if (width(rest.substr(0, 1)) > maxWidth) return 1;
    while (low < high) {
        const std::size_t mid = low + (high - low + 1) / 2;
        if (width(rest.substr(0, mid)) <= maxWidth) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    const std::size_t fits = low;
    // A blank at `fits` or before ends a line that fits without it; a separator stays on its line.
    for (std::size_t p = fits; p > 0; --p) {
        if (rest[p] == ' ') return p + 1;
        if (rest[p - 1] == '\\' || rest[p - 1] == '/') return p;
    }
    return fits;
}

// The line as lines no wider than `maxWidth`, apart by kFitBreak.
std::vector<std::string> Wrapped(std::string_view line, int maxWidth, const LineWidth& width) {
    std::vector<std::string> parts;
    while (line.size() > 1 && width(line) > maxWidth) {
        const std::size_t n = PartThatFits(line, maxWidth, width);
        parts.emplace_back(line.substr(0, n));
        line.remove_prefix(n);
    }
    parts.emplace_back(line);
    return parts;
}

std::vector<Line> WrapAll(const std::vector<Line>& lines, int maxWidth, const LineWidth& width) {
    std::vector<Line> out;
    for (const Line& l : lines) {
        const std::vector<std::string> parts = Wrapped(l.text, maxWidth, width);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            out.push_back({parts[k], k + 1 < parts.size() ? kFitBreak : l.end});
        }
    }
    return out;
}

// The first and last lines with one "..." line for those in the middle, `maxLines` in all.
std::vector<Line> MiddleLinesLeftOut(const std::vector<Line>& lines, std::size_t maxLines) {
    if (lines.size() <= maxLines) return lines;
    const std::size_t kept = maxLines - 1;
    const std::size_t head = (kept + 1) / 2, tail = kept / 2;
    std::vector<Line> out(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(head));
    out.push_back({std::string(kFitLeftOut), tail > 0 ? kFitBreak : std::string_view()});
    out.insert(out.end(), lines.end() - static_cast<std::ptrdiff_t>(tail), lines.end());
    return out;
}

}  // namespace

std::string ShortenInMiddle(std::string_view line, int maxWidth, const LineWidth& width) {
    if (width(line) <= maxWidth) return std::string(line);
    const auto withCut = [&](std::size_t cut) {
        const std::size_t kept = line.size() - cut;
        const std::size_t head = (kept + 1) / 2, tail = kept - head;
        return std::string(line.substr(0, head)) + std::string(kFitLeftOut) +
               std::string(line.substr(line.size() - tail));
    };
    std::size_t low = 1, high = line.size();
    if (width(withCut(high)) > maxWidth) return withCut(high);
    while (low < high) {
        const std::size_t mid = low + (high - low) / 2;
        if (width(withCut(mid)) <= maxWidth) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return withCut(low);
}

std::string FitMessage(std::string_view text, int maxWidth, std::size_t maxLines,
                       const LineWidth& width) {
    maxLines = std::max<std::size_t>(maxLines, 1);
    const std::vector<Line> lines = SplitKeepingEnds(text);
    const bool wide = std::any_of(lines.begin(), lines.end(),
                                  [&](const Line& l) { return width(l.text) > maxWidth; });
    if (!wide && lines.size() <= maxLines) return std::string(text);
    std::vector<Line> wrapped = WrapAll(lines, maxWidth, width);
    if (wrapped.size() <= maxLines) return Joined(wrapped);
    std::vector<Line> shortened = lines;
    for (Line& l : shortened) l.text = ShortenInMiddle(l.text, maxWidth, width);
    return Joined(MiddleLinesLeftOut(shortened, maxLines));
}

}  // namespace base
