#pragma once
// Animated cursors built from the three frames of the fixture cursor, with their frame lists
// placed where the platform's cursor loader finds them or not, and whether it reads them whole.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "TempDir.h"

namespace testing_support::cursors {

using Bytes = std::vector<std::uint8_t>;

inline void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void Append(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
inline void AppendU32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline Bytes U32s(std::initializer_list<std::uint32_t> values) {
    Bytes b;
    for (std::uint32_t v : values) AppendU32(b, v);
    return b;
}
inline Bytes Chunk(const std::string& id, const Bytes& data) {
    Bytes b;
    Append(b, id);
    AppendU32(b, static_cast<std::uint32_t>(data.size()));
    Append(b, data);
    if (data.size() % 2) b.push_back(0);
    return b;
}
inline Bytes List(const std::string& type, std::initializer_list<Bytes> parts) {
    Bytes body;
    Append(body, type);
    for (const Bytes& p : parts) Append(body, p);
    return Chunk("LIST", body);
}
inline Bytes Acon(std::initializer_list<Bytes> parts) {
    Bytes body;
    Append(body, std::string("ACON"));
    for (const Bytes& p : parts) Append(body, p);
    return Chunk("RIFF", body);
}
// The header: frames, steps, display rate 10, flags (1: frames are icons, 2: with a sequence).
inline Bytes Anih(std::uint32_t frames, std::uint32_t steps, std::uint32_t flags = 1) {
    return Chunk("anih", U32s({36, frames, steps, 0, 0, 0, 0, 10, flags}));
}

// An icon (type 1) or cursor (type 2) file of one 32-bit image of w x h whose pixels run through
// every alpha and many samples under each, its mask's rows set where `masked`.
inline Bytes AlphaIcon(std::uint32_t w, std::uint32_t h, std::uint16_t type = 1,
                       bool masked = false) {
    const std::uint32_t colour = w * h * 4, mask = (w + 31) / 32 * 4 * h;
    Bytes b = {0,
               0,
               static_cast<std::uint8_t>(type),
               0,
               1,
               0,
               static_cast<std::uint8_t>(w),
               static_cast<std::uint8_t>(h),
               0,
               0,
               1,
               0,
               32,
               0};
    AppendU32(b, 40 + colour + mask);
    AppendU32(b, 22);
    Append(b, U32s({40, w, h * 2, 1 | 32 << 16, 0, 0, 0, 0, 0, 0}));
    for (std::uint32_t i = 0; i < w * h; ++i) {
        b.insert(
            b.end(),
            {static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 13 + i / 256),
             static_cast<std::uint8_t>(255 - i * 3), static_cast<std::uint8_t>(i * 29 + i / 256)});
    }
    b.resize(b.size() + mask, masked ? 0xaa : 0);
    return b;
}

inline Bytes FixtureCursor() {
    const std::string s = ReadFile(std::string(KG_FIXTURE_DIR) + "/ani/three-frames.ani");
    return Bytes(s.begin(), s.end());
}
// The fixture cursor's three frames (red first, 32 x 32), each as its "icon" chunk: the chunks
// that follow its "fram" list's type, one after another.
inline const std::vector<Bytes>& Icons() {
    static const std::vector<Bytes> icons = [] {
        const Bytes file = FixtureCursor();
        const std::string tag = "framicon";
        auto at = static_cast<std::size_t>(
            std::search(file.begin(), file.end(), tag.begin(), tag.end()) - file.begin()) + 4;
        std::vector<Bytes> out;
        while (out.size() < 3 && at + 8 <= file.size()) {
            const std::size_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16;
            if (at + 8 + size > file.size()) break;
            out.push_back(Bytes(file.begin() + static_cast<std::ptrdiff_t>(at),
                                file.begin() + static_cast<std::ptrdiff_t>(at + 8 + size)));
            at += 8 + size;
        }
        return out;
    }();
    return icons;
}
inline Bytes Frames() { return List("fram", {Icons()[0], Icons()[1], Icons()[2]}); }
// An "icon" chunk: the first frame's directory, `filler` zero bytes, then the first `imageBytes`
// of the first frame's image, its one entry pointing at them with that size.
inline Bytes ShortIcon(std::size_t imageBytes, std::size_t filler = 0) {
    const Bytes& first = Icons()[0];
    Bytes file(first.begin() + 8, first.begin() + 8 + 22);
    const std::uint32_t at = static_cast<std::uint32_t>(22 + filler);
    for (int i = 0; i < 4; ++i) {
        file[6 + 8 + i] = static_cast<std::uint8_t>(imageBytes >> (8 * i));
        file[6 + 12 + i] = static_cast<std::uint8_t>(at >> (8 * i));
    }
    file.resize(file.size() + filler, 0);
    const auto image = first.begin() + 8 + 22;
    file.insert(file.end(), image, image + static_cast<std::ptrdiff_t>(imageBytes));
    return Chunk("icon", file);
}
// A sequence from the second frame (the loader reads the whole file), the last frame `last`.
inline Bytes FromTheSecondFrame(const Bytes& last) {
    return Acon({Anih(3, 3, 3), Chunk("seq ", U32s({1, 2, 0})),
                 List("fram", {Icons()[0], Icons()[1], last})});
}
inline Bytes Info() { return List("INFO", {Chunk("INAM", Bytes{'S', 'p', 'i', 'n', 0})}); }

struct Crafted {
    const char* what;
    Bytes file;
    bool platformReads;  // the platform's loader reads it without leaving its bytes
};

// Where the frame list stands, and a last frame whose image lies in the file's last bytes (less
// than a bitmap header: the loader finds no image in that frame and reads through a null
// pointer): the variants that our own reader takes for the same cursor.
inline std::vector<Crafted> FrameListPlacements() {
    return {
        {"whole", Acon({Info(), Anih(3, 3), Frames()}), true},
        {"empty list before the frames", Acon({Anih(3, 3), List("fram", {}), Frames()}), false},
        {"unknown chunk only before the frames",
         Acon({Anih(3, 3), List("fram", {Chunk("abcd", Bytes(40, 7))}), Frames()}), false},
        {"frames only in a list nested in INFO",
         Acon({Anih(3, 3), List("INFO", {Chunk("INAM", Bytes{'x', 0}), Frames()})}), false},
        {"empty list nested in INFO before the frames",
         Acon({List("INFO", {List("fram", {})}), Anih(3, 3), Frames()}), true},
        {"empty list after the frames", Acon({Anih(3, 3), Frames(), List("fram", {})}), true},
        {"last image a bitmap header cut short at the file's end",
         FromTheSecondFrame(ShortIcon(38)), false},
        {"last image 4 bytes at the file's end after filler", FromTheSecondFrame(ShortIcon(4, 36)),
         false},
    };
}

inline Bytes Retag(Bytes chunk, const std::string& id) {
    std::copy(id.begin(), id.end(), chunk.begin());
    return chunk;
}
// The frame as an "icon" chunk of odd size (one byte after its icon file), with the pad byte a
// RIFF writer puts after it or without.
inline Bytes OddIcon(std::size_t frame, bool padded) {
    const Bytes& icon = Icons()[frame];
    Bytes data(icon.begin() + 8, icon.end());
    data.push_back(0x55);
    Bytes chunk = Chunk("icon", data);
    if (!padded) chunk.pop_back();
    return chunk;
}
// The first frame's icon chunk with its image's offset `imageAt`.
inline Bytes ImageAt(std::size_t frame, std::uint8_t imageAt) {
    Bytes icon = Icons()[frame];
    icon[8 + 18] = imageAt;
    return icon;
}

// What the platform's cursor loader does with a file: makes the cursor, fails without reading
// outside the file, or reads outside it (or faults, or never ends).
enum class Platform { Reads, FailsCleanly, Faults };

struct Probed {
    const char* what;
    Bytes file;
    Platform platform;
    bool taken;  // the check's answer
    // Where the 32-bit loader answers otherwise than the 64-bit one: its own answer.
    std::optional<Platform> platform32 = std::nullopt;

    Platform OnThisBuild() const { return sizeof(void*) == 4 && platform32 ? *platform32 : platform; }
};

// Odd cursors, the step tables, the header and frames the platform's loader reads past.
inline std::vector<Probed> ProbedCursors() {
    using P = Platform;
    const Bytes& a = Icons()[0];
    const Bytes& b = Icons()[1];
    const Bytes& c = Icons()[2];
    const auto last = [&](const Bytes& icon) { return Acon({Anih(3, 3), List("fram", {a, b, icon})}); };
    const Bytes four = ShortIcon(4), thirtyEight = ShortIcon(38);
    Bytes pngTail(four.begin() + 8, four.end() - 4);
    Append(pngTail, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    pngTail[6 + 8] = 8;
    Bytes longImage(thirtyEight.begin() + 8, thirtyEight.end());
    longImage[6 + 8] = 40;
    const Bytes rate2 = Chunk("rate", U32s({5, 5})), seq2 = Chunk("seq ", U32s({0, 1}));
    return {
        {"frames tagged ICON", Acon({Anih(3, 3), List("fram", {Retag(a, "ICON"), Retag(b, "ICON"), Retag(c, "ICON")})}),
         P::Reads, true},
        {"a frame tagged abcd", Acon({Anih(3, 3), List("fram", {a, Retag(b, "abcd"), c})}), P::Reads, true},
        {"an odd-sized last frame, padded", last(OddIcon(2, true)), P::Reads, true},
        {"an odd-sized first frame, unpadded", Acon({Anih(3, 3), List("fram", {OddIcon(0, false), b, c})}),
         P::Reads, true},
        {"an odd-sized frame padded before the next", Acon({Anih(3, 3), List("fram", {a, OddIcon(1, true), c})}),
         P::Faults, false},
        {"more steps than frames, no sequence", Acon({Anih(3, 5), Frames()}), P::Reads, true},
        {"no step", Acon({Anih(3, 0), Frames()}), P::Reads, true},
        // The 64-bit loader's count of bytes wraps and it reads past the file; the 32-bit one
        // refuses the count.
        {"steps whose count wraps the loader's", Acon({Anih(3, 0x20000001), Frames()}), P::Faults, false,
         P::FailsCleanly},
        {"a rate table shorter than the steps", Acon({Anih(3, 3), rate2, Frames()}), P::Reads, true},
        {"a rate table shorter than the steps at the file's end", Acon({Anih(3, 3), Frames(), rate2}), P::Faults,
         false},
        {"a sequence table shorter than the steps", Acon({Anih(3, 3, 3), seq2, Frames()}), P::Reads, true},
        {"a sequence table shorter than the steps at the file's end", Acon({Anih(3, 3, 3), Frames(), seq2}),
         P::Faults, false},
        {"a sequence within the frames", Acon({Anih(3, 4, 3), Chunk("seq ", U32s({0, 1, 2, 1})), Frames()}),
         P::Reads, true},
        {"a sequence past the frames", Acon({Anih(3, 3, 3), Chunk("seq ", U32s({0, 1, 3})), Frames()}), P::Reads,
         true},
        {"a sequence flagged but missing, more steps than frames",
         Acon({Anih(3, 5, 3), Frames(), Chunk("rate", U32s({5, 6, 7}))}), P::Reads, true},
        {"a header chunk shorter than a header", Acon({Chunk("anih", U32s({36, 3, 3, 0, 0})), Frames()}), P::Reads,
         true},
        {"a short header chunk at the file's end", Acon({Frames(), Chunk("anih", U32s({36, 3, 3, 0, 0}))}),
         P::Faults, false},
        {"no header", Acon({Info(), Frames()}), P::FailsCleanly, false},
        {"frames not stored as icons", Acon({Anih(3, 3, 0), Frames()}), P::FailsCleanly, false},
        // The loader makes a cursor of no frame at all: nothing of the file to show.
        {"no frame", Acon({Anih(0, 3), Frames()}), P::Reads, false},
        {"fewer frames than the header says", Acon({Anih(4, 4), Frames()}), P::Faults, false},
        {"fewer frames than the header says, more chunks after them",
         Acon({Anih(4, 4), Frames(), Info(), Info(), Info(), Info()}), P::Faults, false},
        {"fewer frames in the header than in the list", Acon({Anih(2, 2), Frames()}), P::Reads, true},
        {"an image in the next frame", Acon({Anih(3, 3), List("fram", {ImageAt(0, 0xF0), b, c})}),
         P::FailsCleanly, false},
        {"the last image past the file", last(ImageAt(2, 0xF0)), P::Faults, false},
        {"the last image 4 bytes at the file's end", last(four), P::Faults, false},
        {"the last image 38 bytes at the file's end", last(thirtyEight), P::Faults, false},
        {"the last image a PNG signature at the file's end", last(Chunk("icon", pngTail)), P::Faults, false},
        {"the last image stated larger than the bytes left", last(Chunk("icon", longImage)), P::Faults, false},
        {"a 4-byte last image with 40 bytes of the file after it",
         Acon({Anih(3, 3), List("fram", {a, b, four}), Info(), Info()}), P::Reads, true},
    };
}

}  // namespace testing_support::cursors
