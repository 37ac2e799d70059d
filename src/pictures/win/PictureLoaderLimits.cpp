#include "pictures/win/PictureLoaderLimits.h"

#include <cctype>
#include <cstdlib>

#include "pictures/PcxHeader.h"

namespace pictures {
namespace {

constexpr std::uint32_t kBitmapCoreHeaderSize = 12;

std::optional<std::uint64_t> BitmapPixels(base::ByteView head) {
    base::ByteReader r(head);
    const std::uint32_t infoSize = r.At(14).U32Le();
    if (infoSize == kBitmapCoreHeaderSize) {
        const std::uint64_t w = r.U16Le();
        const std::uint64_t h = r.U16Le();
        return r.Ok() ? std::optional(w * h) : std::nullopt;
    }
    const std::int64_t w = r.I32Le();
    const std::int64_t h = r.I32Le();
    if (!r.Ok()) return std::nullopt;
    return static_cast<std::uint64_t>(std::llabs(w)) * static_cast<std::uint64_t>(std::llabs(h));
}

std::optional<std::uint64_t> PngPixels(base::ByteView head) {
    base::ByteReader r(head);
    const std::uint64_t w = r.At(16).U32Be();  // IHDR width and height
    const std::uint64_t h = r.U32Be();
    return r.Ok() ? std::optional(w * h) : std::nullopt;
}

// "P6", white space and comments, width, height.
std::optional<std::uint64_t> PpmPixels(base::ByteView head) {
    std::size_t i = 2;
    std::uint64_t sides[2] = {0, 0};
    for (std::uint64_t& side : sides) {
        while (i < head.size() && (std::isspace(head[i]) || head[i] == '#')) {
            if (head[i] == '#') {
                while (i < head.size() && head[i] != '\n') ++i;
            } else {
                ++i;
            }
        }
        std::size_t digits = 0;
        while (i < head.size() && std::isdigit(head[i]) && digits < 10) {
            side = side * 10 + (head[i++] - '0');
            ++digits;
        }
        if (digits == 0) return std::nullopt;
    }
    return sides[0] * sides[1];
}

std::optional<std::uint64_t> PcxPixels(base::ByteView head) {
    const PcxHeader h = ParsePcxHeader(head);
    const auto w = h.Width();
    const auto hh = h.Height();
    if (!h.IsPcx() || !w || !hh || *w <= 0 || *hh <= 0) return std::nullopt;
    return std::uint64_t(*w) * std::uint64_t(*hh);
}

bool StartsWith(base::ByteView head, std::string_view magic) {
    if (head.size() < magic.size()) return false;
    for (std::size_t i = 0; i < magic.size(); ++i) {
        if (head[i] != static_cast<std::uint8_t>(magic[i])) return false;
    }
    return true;
}

}  // namespace

std::optional<std::uint64_t> ClaimedPixels(base::ByteView head) {
    if (StartsWith(head, "BM")) return BitmapPixels(head);
    if (StartsWith(head, "\x89PNG\r\n\x1a\n")) return PngPixels(head);
    if (StartsWith(head, "P6") || StartsWith(head, "P3")) return PpmPixels(head);
    if (StartsWith(head, "\x0a")) return PcxPixels(head);
    return std::nullopt;
}

bool ClaimsTooManyPixels(base::ByteView head) {
    const auto pixels = ClaimedPixels(head);
    return pixels && *pixels > kLoaderMaxPixels;
}

}  // namespace pictures
