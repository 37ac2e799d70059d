#pragma once
// Animated cursors built from the three frames of the fixture cursor, with their frame lists
// placed where the platform's cursor loader finds them or not, and whether it reads them whole.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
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

}  // namespace testing_support::cursors
