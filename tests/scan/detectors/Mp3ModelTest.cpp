// The songs of a file by a plain model of the rule, walked over the whole file from its start,
// against the detector's finds, over containers made from seeds.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

// ---- The model -------------------------------------------------------------------------------
//
// Songs start at the MP3 signatures the scanner sees (a frame header FF FB with 60, 70, 74, 90 or
// 94 then 0C 00, or an ID3 version 2.3 tag), each lying within one block of 5 MiB. From the
// file's start, the first signature at or after the end of the last song starts the next one;
// one that gives no song leaves the search one byte on.
//
// A song's frames start at its signature, or after its ID3 version 2 tags. Each frame is as long
// as its header says, and is followed when it ends on a frame header, on "TAG", on a signature or
// on the file's end; else the frames stop at its start, where they cannot be followed (so too at
// a tag that runs past the file). They end whole where no frame header is.
//
// Where whole frames end, or where frames followed from one to the next stop, a signature before
// the next "TAG" (or right where whole frames end, when no "TAG" follows) starts another song:
// the song ends before it, or where the frame at which the frames stopped says it ends, if that
// comes first. Otherwise it ends with that "TAG"'s
// 128 bytes, unless a signature lies in them after the letters. No "TAG": only a song at the file's first
// byte has an end, the file's. A file under one block is held in memory, where a song ending with
// its tag is one byte short; a file of more is read up to 15 MiB from the song's start.

struct Song {
    std::int64_t start = 0;
    std::int64_t length = 0;
    bool operator==(const Song&) const = default;
};

constexpr std::int64_t kBlock = 5242880;
constexpr std::int64_t kReach = 15728640;
constexpr std::int64_t kLargest = 2147483647;

// MPEG audio: 11 sync bits, version (00 2.5, 10 2, 11 1), layer (01 III, 10 II, 11 I), the
// bitrate index, the sample rate index, the padding bit; emphasis 10 is reserved.
inline std::int64_t FrameSizeAt(const std::string& f, std::int64_t at) {
    if (at < 1 || at + 3 > static_cast<std::int64_t>(f.size())) return 0;
    const auto Byte = [&](std::int64_t k) { return static_cast<std::uint8_t>(f[static_cast<std::size_t>(k - 1)]); };
    const int b1 = Byte(at + 1), b2 = Byte(at + 2), b3 = Byte(at + 3);
    if (Byte(at) != 0xFF || (b1 & 0xE0) != 0xE0) return 0;
    const int version = (b1 >> 3) & 3, layerBits = (b1 >> 1) & 3;
    const int bitrate = b2 >> 4, rate = (b2 >> 2) & 3, padding = (b2 >> 1) & 1;
    if (version == 1 || layerBits == 0 || bitrate == 0 || bitrate == 15 || rate == 3 || (b3 & 3) == 2) return 0;
    const int layer = 4 - layerBits;
    static const int kV1[3][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}};
    static const int kV2[2][15] = {
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    const std::int64_t kbps = version == 3 ? kV1[layer - 1][bitrate] : kV2[layer == 1 ? 0 : 1][bitrate];
    static const int kRates[3] = {44100, 48000, 32000};
    const std::int64_t hz = kRates[rate] / (version == 3 ? 1 : version == 2 ? 2 : 4);
    if (layer == 1) return (12 * kbps * 1000 / hz + padding) * 4;
    const std::int64_t slots = layer == 3 && version != 3 ? 72 : 144;
    return slots * kbps * 1000 / hz + padding;
}

class Model {
public:
    explicit Model(const std::string& file) : f_(file), FL_(static_cast<std::int64_t>(file.size())) {}

    std::vector<Song> Songs() const {
        std::vector<Song> songs;
        std::int64_t from = 1;
        std::int64_t nextFF = 0, nextI = 0;
        for (;;) {
            // Every signature starts with 0xFF or 'I'.
            std::int64_t q = from;
            for (;;) {
                q = std::min(Next('\xFF', q, nextFF), Next('I', q, nextI));
                if (q > FL_ || Signature(q)) break;
                ++q;
            }
            if (q > FL_) break;
            if (const auto song = Measure(q)) {
                songs.push_back({q, song->length});
                from = song->last + 1;
            } else {
                from = q + 1;
            }
        }
        return songs;
    }

private:
    // A song's last byte in the file, and its find's length (past the file, or one byte short).
    struct Measured {
        std::int64_t last;
        std::int64_t length;
    };

    // The first `c` at or after `from` (FL + 1: none), `known` the last one found.
    std::int64_t Next(char c, std::int64_t from, std::int64_t& known) const {
        if (known < from && known <= FL_) {
            const std::size_t at = f_.find(c, static_cast<std::size_t>(from - 1));
            known = at == std::string::npos ? FL_ + 1 : static_cast<std::int64_t>(at) + 1;
        }
        return known;
    }
    int Byte(std::int64_t at) const {  // 1-based; -1 outside the file
        return at >= 1 && at <= FL_ ? static_cast<std::uint8_t>(f_[static_cast<std::size_t>(at - 1)]) : -1;
    }
    bool Holds(std::int64_t at, std::string_view bytes) const {
        if (at < 1 || at + static_cast<std::int64_t>(bytes.size()) - 1 > FL_) return false;
        return f_.compare(static_cast<std::size_t>(at - 1), bytes.size(), bytes) == 0;
    }
    bool Signature(std::int64_t at) const {
        static const std::string_view kRows[] = {
            std::string_view("\xFF\xFB\x60\x0C\x00", 5), std::string_view("\xFF\xFB\x70\x0C\x00", 5),
            std::string_view("\xFF\xFB\x74\x0C\x00", 5), std::string_view("\xFF\xFB\x90\x0C\x00", 5),
            std::string_view("\xFF\xFB\x94\x0C\x00", 5), std::string_view("ID3\x03\x00", 5)};
        for (const std::string_view row : kRows) {
            const std::int64_t last = at + 4;
            if (Holds(at, row) && (at - 1) / kBlock == (last - 1) / kBlock) return true;
        }
        return false;
    }

    std::int64_t FrameSize(std::int64_t at) const { return FrameSizeAt(f_, at); }

    // An ID3 version 2 tag's whole length at `at` (footer included); 0 when none is there.
    std::int64_t Id3Size(std::int64_t at, bool anyVersion) const {
        if (!Holds(at, "ID3")) return 0;
        const int version = Byte(at + 3);
        if (anyVersion ? (version < 2 || version > 4) : version != 3) return 0;
        std::int64_t size = 0;
        for (int k = 6; k <= 9; ++k) {
            const int b = Byte(at + k);
            if (b < 0 || b > 0x7F) return 0;
            size = size << 7 | b;
        }
        const bool footer = version == 4 && (Byte(at + 5) & 0x10) != 0;
        return 10 + size + (footer ? 10 : 0);
    }

    enum class Stop { Whole, Broken };
    struct FramesEnd {
        std::int64_t at;
        Stop how;
        std::int64_t stated;  // where the frame or tag there says it ends
        bool followed = false;  // a frame was followed before they stopped
    };

    FramesEnd Frames(std::int64_t q) const {
        std::int64_t at = q;
        if (Holds(at, "ID3")) {
            // Tag after tag; one that runs past the file is where the song cannot be followed.
            std::int64_t size = Id3Size(at, false);
            if (size == 0) return {q, Stop::Broken, FL_ + 1};
            for (;;) {
                if (at + size > FL_ + 1) return {at, Stop::Broken, at + size};
                at += size;
                size = Id3Size(at, true);
                if (size == 0) break;
            }
        }
        const std::int64_t first = at;
        for (;;) {
            const std::int64_t size = FrameSize(at);
            if (size == 0) return {at, Stop::Whole, at, at != first};
            const std::int64_t next = at + size;
            if (next > FL_ + 1) return {at, Stop::Broken, next, at != first};
            const bool lands = next == FL_ + 1 || FrameSize(next) != 0 || Holds(next, "TAG") || Signature(next);
            if (!lands) return {at, Stop::Broken, next, at != first};
            at = next;
        }
    }

    std::optional<Measured> Measure(std::int64_t q) const {
        const bool inMemory = FL_ < kBlock;
        const std::int64_t lastLetter = inMemory ? FL_ : std::min(FL_ - 1, q + kReach - 1);
        const FramesEnd end = Frames(q);
        if (end.at + 2 > lastLetter) return NoTag(q);
        const std::size_t found = f_.find("TAG", static_cast<std::size_t>(std::max(end.at, q + 1) - 1));
        const std::int64_t tag = found == std::string::npos ? FL_ + 1 : static_cast<std::int64_t>(found) + 1;
        const bool tagged = tag + 2 <= lastLetter;
        const bool whole = end.how == Stop::Whole;
        const std::int64_t from = whole ? end.at : end.at + 1;
        const std::int64_t before = !whole && !end.followed ? from : tagged ? tag : whole ? end.at + 1 : from;
        for (std::int64_t s = from; s < before; ++s) {
            if (Signature(s)) return Ends(q, std::min(end.stated, s) - 1, 0);
        }
        if (!tagged) return NoTag(q);
        for (std::int64_t s = tag + 3; s <= tag + 127; ++s) {
            if (Signature(s)) return Ends(q, s - 1, 0);
        }
        const std::int64_t last = tag + 127;
        if (q == 1 && last >= FL_) return Whole(q);
        if (last - q + 1 - (inMemory ? 1 : 0) > kLargest) return std::nullopt;
        return Ends(q, last, inMemory ? 1 : 0);
    }

    static std::optional<Measured> Ends(std::int64_t q, std::int64_t last, std::int64_t shorter) {
        return Measured{last, last - q + 1 - shorter};
    }
    std::optional<Measured> NoTag(std::int64_t q) const { return q == 1 ? Whole(q) : std::nullopt; }
    std::optional<Measured> Whole(std::int64_t q) const {
        if (FL_ == 127 || FL_ > kLargest) return std::nullopt;
        return Ends(q, FL_, 0);
    }

    const std::string& f_;
    const std::int64_t FL_;
};

// ---- The containers --------------------------------------------------------------------------

// A container made from a seed, and how, in words.
struct Container {
    std::string bytes;
    std::string recipe;
};

class Maker {
public:
    explicit Maker(std::uint32_t seed) : random_(seed) {}

    Container Make() {
        Container c;
        // Now and then a file of more than one block, a song across its first block's end.
        if (Below(150) == 0) {
            const std::size_t before = kBlock - 1 - Below(3000);
            c.bytes.assign(before, '\0');
            c.recipe += "zeros " + std::to_string(before) + "; ";
        }
        const int pieces = 1 + Below(6);
        for (int i = 0; i < pieces; ++i) {
            switch (Below(4)) {
                case 0: Junk(c); break;
                case 1: Gap(c); break;
                default: SongInto(c); break;
            }
        }
        if (Chance(4) && c.bytes.size() < static_cast<std::size_t>(kBlock)) {
            // A file that is itself a song.
            Container whole;
            SongInto(whole);
            c.bytes = whole.bytes + c.bytes;
            c.recipe = "at byte 1: " + whole.recipe + c.recipe;
        }
        return c;
    }

private:
    int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

    // Bytes that hold no signature, "TAG" or frame header.
    std::string Audio(std::size_t n) {
        std::string bytes(n, '\0');
        for (char& b : bytes) b = static_cast<char>(0x20 + Below(0x50));
        if (Chance(10) && n > 0) bytes[static_cast<std::size_t>(Below(static_cast<int>(n)))] = '\xFF';
        return bytes;
    }
    void Junk(Container& c) {
        const int n = Below(300);
        std::string bytes(static_cast<std::size_t>(n), '\0');
        for (char& b : bytes) b = static_cast<char>(Below(256));
        c.bytes += bytes;
        c.recipe += "junk " + std::to_string(n) + "; ";
    }
    void Gap(Container& c) {
        const int n = Below(40);
        c.bytes += std::string(static_cast<std::size_t>(n), Chance(50) ? '\0' : 'x');
        c.recipe += "gap " + std::to_string(n) + "; ";
    }
    std::string Id3(int version) {
        const int size = Below(200);
        std::string tag = "ID3";
        tag += static_cast<char>(version);
        tag += '\0';
        tag += static_cast<char>(version == 4 && Chance(20) ? 0x10 : 0);  // a footer
        for (const int shift : {21, 14, 7, 0}) tag += static_cast<char>((size >> shift) & 0x7F);
        std::string body = Audio(static_cast<std::size_t>(size));
        if (size > 10 && Chance(20)) body.replace(static_cast<std::size_t>(Below(size - 3)), 3, "TAG");
        tag += body;
        if (tag[5] == 0x10) tag += "3DI" + std::string(7, '\0');
        return tag;
    }
    // A frame header of any version, layer, bitrate, sample rate and padding; often one of the
    // signature's own.
    std::string Header() {
        static const unsigned char kRowBytes[] = {0x60, 0x70, 0x74, 0x90, 0x94};
        std::string h = "\xFF";
        if (Chance(60)) {
            h += '\xFB';
            h += static_cast<char>(kRowBytes[Below(5)] | (Chance(20) ? 2 : 0));
            h += '\x0C';
            return h;
        }
        static const int kVersions[] = {0, 2, 3};
        const int version = kVersions[Below(3)];
        const int layer = 1 + Below(3);
        h += static_cast<char>(0xE0 | version << 3 | layer << 1 | Below(2));
        h += static_cast<char>((1 + Below(14)) << 4 | Below(3) << 2 | Below(2) << 1 | Below(2));
        h += static_cast<char>(Below(256) & ~(Chance(95) ? 2 : 0));
        return h;
    }
    void SongInto(Container& c) {
        std::string song, recipe = "song[";
        const int tags = Chance(40) ? 1 + (Chance(20) ? 1 : 0) : 0;
        for (int i = 0; i < tags; ++i) {
            const int version = i == 0 && Chance(80) ? 3 : 2 + Below(3);
            const std::string tag = Id3(version);
            song += tag;
            recipe += "id3 v" + std::to_string(version) + " " + std::to_string(tag.size()) + "; ";
        }
        const int frames = Below(10);
        const std::string header = Header();
        const bool mixed = Chance(20);
        for (int i = 0; i < frames; ++i) {
            const std::string h = mixed && i > 0 ? Header() : header;
            const std::int64_t size = SizeOf(h);
            std::size_t length = size > 4 ? static_cast<std::size_t>(size) : 4 + static_cast<std::size_t>(Below(400));
            std::string frame = h + Audio(length - 4);
            recipe += "frame " + Hex(h) + " " + std::to_string(length);
            if (Chance(15) && length > 10) {
                const auto at = static_cast<std::size_t>(4 + Below(static_cast<int>(length) - 7));
                frame.replace(at, 3, "TAG");
                recipe += " TAG@" + std::to_string(at);
            }
            if (i == frames - 1 && Chance(20)) {
                frame.resize(static_cast<std::size_t>(Below(static_cast<int>(length))));
                recipe += " cut to " + std::to_string(frame.size());
            }
            recipe += "; ";
            song += frame;
        }
        if (Chance(70)) {
            std::string tag = "TAG" + Audio(125);
            if (Chance(10)) tag.resize(static_cast<std::size_t>(3 + Below(125)));
            recipe += "tag " + std::to_string(tag.size()) + "; ";
            song += tag;
        }
        c.bytes += song;
        c.recipe += recipe + "]; ";
    }
    static std::int64_t SizeOf(const std::string& header) { return FrameSizeAt(header, 1); }
    static std::string Hex(const std::string& bytes) {
        static const char kDigits[] = "0123456789ABCDEF";
        std::string text;
        for (const char b : bytes) {
            text += kDigits[static_cast<std::uint8_t>(b) >> 4];
            text += kDigits[static_cast<std::uint8_t>(b) & 15];
        }
        return text;
    }

    std::mt19937 random_;
};

// The finds as the store holds them: bytes and the writer's tail.
std::vector<std::string> Expected(const std::string& file, const std::vector<Song>& songs) {
    std::vector<std::string> finds;
    for (const Song& s : songs) finds.push_back(Stored(file, s.start, s.length, "MP3"));
    std::sort(finds.begin(), finds.end());
    return finds;
}

std::string Told(const std::string& file, const std::vector<std::string>& finds) {
    std::ostringstream text;
    for (const std::string& f : finds) {
        const std::size_t length = f.size() - 2;
        const std::size_t at = file.find(f.substr(0, std::min<std::size_t>(length, 64)));
        text << " (" << (at == std::string::npos ? 0 : at + 1) << ", " << length << ")";
    }
    return text.str();
}

TEST(Mp3Model, TheDetectorFindsTheSongsTheModelFinds) {
    constexpr std::uint32_t kContainers = 3000;
    ScanRun runs[2] = {ScanRun(FormatFlags::None().Set(Format::MP3, true)),
                       ScanRun(FormatFlags::None().Set(Format::MP3, true))};
    int failures = 0;
    for (std::uint32_t seed = 1; seed <= kContainers && failures < 5; ++seed) {
        const Container c = Maker(seed).Make();
        const auto mode = seed % 2 == 0 ? BlockSearchMode::AllAtOnce : BlockSearchMode::OnePassPerSignature;
        std::vector<std::string> found;
        for (const Find& f : runs[seed % 2].Scan(c.bytes, "song.bin", mode)) found.push_back(f.bytes);
        std::sort(found.begin(), found.end());
        const std::vector<std::string> expected = Expected(c.bytes, Model(c.bytes).Songs());
        if (found != expected) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << " (" << c.bytes.size() << " bytes): " << c.recipe
                          << "\n  model:   " << Told(c.bytes, expected) << "\n  detector:" << Told(c.bytes, found);
        }
    }
}

}  // namespace
}  // namespace scan::testing
