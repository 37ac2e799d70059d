/*
 * Finds single bytes and short patterns in a view by jumping from one likely candidate to the next
 * instead of comparing at every position. Both pattern searches get their candidates from
 * FindByte, check the full needle there, and resume just past a failed candidate, so overlapping
 * matches are not skipped. They work on pointers and turn the result into a 1-based position only
 * on return, which leaves 0 free for "not found". No state is kept between calls.
 */
#include "scan/Search.h"

#include <array>
#include <cstring>

namespace scan {

const std::uint8_t* FindByte(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t byte) {
    // Also stops a reversed range, whose negative length would become a huge size in the casts
    // below.
    if (from >= end) return nullptr;
#ifdef _WIN32
    using Word = std::size_t;
    constexpr Word kOnes = ~Word{0} / 0xFF;
    constexpr Word kHighs = kOnes * 0x80;
    const Word repeated = kOnes * byte;
    const std::uint8_t* p = from;
    while (static_cast<std::size_t>(end - p) >= sizeof(Word)) {
        Word w;
        std::memcpy(&w, p, sizeof w);
        const Word x = w ^ repeated;  // a zero byte where `byte` is
        // Nonzero exactly when some byte of x is zero: 00 - 01 borrows to FF, and its high bit
        // survives the mask. The borrow can also mark a higher byte, so the word is only known to
        // hold a match, and the byte loop below finds the first one.
        if (((x - kOnes) & ~x & kHighs) != 0) break;
        p += sizeof(Word);
    }
    for (; p < end; ++p) {
        if (*p == byte) return p;
    }
    return nullptr;
#else
    return static_cast<const std::uint8_t*>(std::memchr(from, byte, static_cast<std::size_t>(end - from)));
#endif
}

std::size_t InStr(base::ByteView hay, base::ByteView needle, std::size_t start) {
    if (start == 0) start = 1;
    if (start > hay.size() + 1) return 0;
    if (needle.empty()) return start;
    const std::uint8_t* base = hay.data();
    const std::uint8_t* p = base + (start - 1);
    const std::uint8_t* const end = base + hay.size();
    // The byte looked for: the last that is neither 0 nor FF, which fill and coded data are full
    // of (the first when all are). Candidates still come in order of their start.
    std::size_t j = needle.size() - 1;
    while (j > 0 && (needle[j] == 0x00 || needle[j] == 0xFF)) --j;
    if (needle[j] == 0x00 || needle[j] == 0xFF) j = 0;
    const std::uint8_t sought = needle[j];
    const std::size_t after = needle.size() - 1 - j;  // the needle's bytes after it
    while (static_cast<std::size_t>(end - p) >= needle.size()) {
        // The range keeps the whole needle inside the view. For 00 00 02 00 the byte sought is 02,
        // with j = 2 and after = 1: a hit at offset 12 makes the candidate start at offset 10,
        // returned as 11.
        const std::uint8_t* at = FindByte(p + j, end - after, sought);
        if (!at) return 0;
        p = at - j;
        std::size_t k = 0;
        while (k < needle.size() && p[k] == needle[k]) ++k;
        if (k == needle.size()) {
            return static_cast<std::size_t>(p - base) + 1;
        }
        ++p;
    }
    return 0;
}

namespace {

// ASCII lower case of every byte value.
constexpr std::array<std::uint8_t, 256> kLower = [] {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<std::uint8_t>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return t;
}();

const std::uint8_t* Next(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t byte) {
    return FindByte(from, end, byte);
}

}  // namespace

std::size_t InStrNoCase(base::ByteView hay, std::string_view needle, std::size_t start) {
    if (start == 0) start = 1;
    if (start > hay.size() + 1) return 0;
    if (needle.empty()) return start;
    // Without this the unsigned subtraction for lastStart, which is exclusive, would wrap.
    if (needle.size() > hay.size() - (start - 1)) return 0;
    const std::uint8_t* const base = hay.data();
    // Candidates are the first letter in either case, found with memchr.
    const std::uint8_t* const lastStart = base + (hay.size() - needle.size()) + 1;
    const std::uint8_t lower = kLower[static_cast<std::uint8_t>(needle[0])];
    const std::uint8_t upper = lower >= 'a' && lower <= 'z' ? static_cast<std::uint8_t>(lower - 32) : lower;
    const std::uint8_t* pl = Next(base + (start - 1), lastStart, lower);
    // A first character that is not a letter has one form only, so the second search is left out.
    const std::uint8_t* pu = upper == lower ? nullptr : Next(base + (start - 1), lastStart, upper);
    while (pl || pu) {
        // The nearer of the two candidates goes first, which keeps the result the earliest match.
        // Only the one used up is searched for again; the other stays valid.
        const std::uint8_t* p = !pu || (pl && pl < pu) ? pl : pu;
        std::size_t k = 1;
        while (k < needle.size() && kLower[p[k]] == kLower[static_cast<std::uint8_t>(needle[k])]) ++k;
        if (k == needle.size()) return static_cast<std::size_t>(p - base) + 1;
        if (p == pl) pl = Next(p + 1, lastStart, lower);
        else pu = Next(p + 1, lastStart, upper);
    }
    return 0;
}

}  // namespace scan
