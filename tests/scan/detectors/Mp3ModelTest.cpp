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
// Written from the MPEG audio and ID3 layouts, over the whole file at once.
//
// Starts: a frame header FF FB with 60, 70, 74, 90 or 94 then 0C 00, or "ID3" 03 00, anywhere in
// the file. From the file's first byte, the first start at or after the end of the last song
// begins the next one; a start that makes no song is passed by one byte.
//
// A song: after "ID3" 03 00, ID3 version 2 tags one after another (each must end in the file);
// then MPEG frames, each as long as its 4-byte header says. A free-bitrate frame (bitrate index 0)
// lasts until the next header of the same version, layer and sample rate within 2,881 bytes, and
// later free frames of that stream are as long as the first, less its padding, plus their own.
// A frame counts when its last byte is followed by the file's end, by another header, by "TAG" or
// by an ID3 version 2 tag. At the first frame that does not count (or the first place that is no
// header), the stream is over:
// - "TAG" there: the 128 bytes of the version 1 tag are the song's;
// - a header there: its frame, up to where it says it ends (to the file's end if that is sooner),
//   or up to the end of a "TAG" that lies inside it, is the song's last;
// - anything else: the song ends before it.
// A song stops short before any ID3 version 2 tag, or start of a counting frame of the rows, that
// lies after the point where its stream is over. A song holds one counting frame at least, four
// without a version 1 tag; a song over 2 GiB - 1 is no find but is passed over whole.

struct Song {
    std::int64_t start = 0;
    std::int64_t length = 0;
    bool operator==(const Song&) const = default;
};

constexpr std::int64_t kBlock = 5242880;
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
constexpr std::int64_t kLargest = 2147483647;
constexpr std::int64_t kFarthestFree = 2881;

class Model {
public:
    explicit Model(const std::string& file) : f_(file), n_(static_cast<std::int64_t>(file.size())) {}

    std::vector<Song> Songs() const {
        std::vector<Song> out;
        std::int64_t cursor = 1;
        while (true) {
            // Every start begins with FF or "I".
            std::int64_t q = cursor;
            for (;; ++q) {
                const std::size_t k = f_.find_first_of(std::string_view("\xFF" "I", 2), static_cast<std::size_t>(q - 1));
                q = k == std::string::npos ? n_ + 1 : static_cast<std::int64_t>(k) + 1;
                if (q > n_ || IsStart(q)) break;
            }
            if (q > n_) break;
            std::int64_t end = 0;
            if (Song s; Try(q, s, end)) {
                if (s.length <= kLargest) out.push_back(s);
                cursor = end + 1;
            } else {
                cursor = q + 1;
            }
        }
        return out;
    }

private:
    int B(std::int64_t at) const {  // 1-based; -1 off the file
        return at >= 1 && at <= n_ ? static_cast<std::uint8_t>(f_[static_cast<std::size_t>(at - 1)]) : -1;
    }
    bool Is(std::int64_t at, std::string_view bytes) const {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (B(at + static_cast<std::int64_t>(i)) != static_cast<std::uint8_t>(bytes[i])) return false;
        }
        return true;
    }
    bool IsStart(std::int64_t at) const {
        if (Is(at, std::string_view("ID3\x03\x00", 5))) return true;
        if (!Is(at, "\xFF\xFB") || B(at + 3) != 0x0C || B(at + 4) != 0) return false;
        const int b = B(at + 2);
        return b == 0x60 || b == 0x70 || b == 0x74 || b == 0x90 || b == 0x94;
    }
    // 11 sync bits; version 01, layer 00, bitrate 1111, sample rate 11 and emphasis 10 are reserved.
    bool Sync(std::int64_t at) const {
        if (B(at) != 0xFF || B(at + 3) < 0) return false;
        const int b1 = B(at + 1), b2 = B(at + 2), b3 = B(at + 3);
        return (b1 & 0xE0) == 0xE0 && ((b1 >> 3) & 3) != 1 && ((b1 >> 1) & 3) != 0 && (b2 >> 4) != 15 &&
               ((b2 >> 2) & 3) != 3 && (b3 & 3) != 2;
    }
    std::int64_t Told(std::int64_t at) const { return Sync(at) ? FrameSizeAt(f_, at) : 0; }
    std::int64_t Pad(std::int64_t at) const {
        return ((B(at + 2) >> 1) & 1) * (((B(at + 1) >> 1) & 3) == 3 ? 4 : 1);
    }
    // ID3 version 2 at `at`, any of 2.2 to 2.4: its bytes with the footer; 0 when none.
    std::int64_t Id3v2(std::int64_t at) const {
        if (!Is(at, "ID3") || B(at + 3) < 2 || B(at + 3) > 4 || B(at + 4) == 0xFF) return 0;
        std::int64_t size = 0;
        for (int k = 6; k <= 9; ++k) {
            if (B(at + k) < 0 || B(at + k) > 0x7F) return 0;
            size = size * 128 + B(at + k);
        }
        return 10 + size + (B(at + 3) == 4 && (B(at + 5) & 0x10) ? 10 : 0);
    }
    bool Boundary(std::int64_t at) const { return at == n_ + 1 || Sync(at) || Is(at, "TAG") || Id3v2(at) != 0; }

    // The size of the frame at `at`, free ones by their stream; 0 when it cannot be known.
    std::int64_t Size(std::int64_t at, std::int64_t& freeBase, int& freeKey) const {
        if (!Sync(at)) return 0;
        if (const std::int64_t told = Told(at)) return told;
        if ((B(at + 2) >> 4) != 0) return 0;
        const int key = B(at + 1) * 256 + (B(at + 2) & 0xFC);
        if (freeBase != 0 && freeKey == key) return freeBase + Pad(at);
        for (std::int64_t x = at + 4; x <= at + kFarthestFree; ++x) {
            if (Sync(x) && B(x + 1) * 256 + (B(x + 2) & 0xFC) == key) {
                freeBase = x - at - Pad(at);
                freeKey = key;
                return x - at;
            }
        }
        return 0;
    }

    bool CountingRowFrame(std::int64_t at) const {
        if (!IsStart(at) || B(at) != 0xFF) return false;
        const std::int64_t size = Told(at);
        return size != 0 && at + size <= n_ + 1 && Boundary(at + size);
    }

    bool Try(std::int64_t q, Song& song, std::int64_t& end) const {
        std::int64_t at = q;
        if (B(q) == 'I') {
            while (const std::int64_t size = Id3v2(at)) {
                if (at == q && B(at + 3) != 3) return false;
                if (at + size - 1 > n_) return false;
                at += size;
            }
            if (at == q) return false;
        }
        int frames = 0;
        std::int64_t freeBase = 0;
        int freeKey = 0;
        std::int64_t size = 0;
        for (;; ++frames, at += size) {
            size = Size(at, freeBase, freeKey);
            if (size == 0 || at + size - 1 > n_ || !Boundary(at + size)) break;
        }
        if (frames == 0) return false;
        std::int64_t tagAt = 0;
        end = at - 1;
        if (Is(at, "TAG")) {
            tagAt = at;
            end = std::min(at + 127, n_);
        } else if (Sync(at)) {
            const std::int64_t reach = at + (size != 0 ? size : kFarthestFree) - 1;
            for (std::int64_t x = at + 4; x <= reach && x + 2 <= n_; ++x) {
                if (Is(x, "TAG")) {
                    tagAt = x;
                    break;
                }
            }
            if (tagAt != 0) end = std::min(tagAt + 127, n_);
            else if (reach >= n_) end = n_;
            else if (size != 0) end = reach;
        }
        for (std::int64_t x = tagAt == at ? at + 3 : at + 1; x <= end; ++x) {
            if (Id3v2(x) != 0 || CountingRowFrame(x)) {
                end = x - 1;
                break;
            }
        }
        const bool tagged = tagAt != 0 && tagAt + 2 <= end;
        if (frames < (tagged ? 1 : 4)) return false;
        song = {q, end - q + 1};
        return true;
    }

    const std::string& f_;
    const std::int64_t n_;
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
        // Now and then a free bitrate (index 0).
        h += static_cast<char>((Chance(10) ? 0 : 1 + Below(14)) << 4 | Below(3) << 2 | Below(2) << 1 | Below(2));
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
        const std::size_t freeLength = 24 + static_cast<std::size_t>(Below(900));  // of free frames
        const bool mixed = Chance(20);
        for (int i = 0; i < frames; ++i) {
            const std::string h = mixed && i > 0 ? Header() : header;
            const std::int64_t size = SizeOf(h);
            // A free-bitrate stream's frames are of one length, the padded ones a slot longer.
            const bool free = (static_cast<std::uint8_t>(h[2]) >> 4) == 0;
            const std::size_t padding = (static_cast<std::uint8_t>(h[2]) >> 1 & 1) * (((static_cast<std::uint8_t>(h[1]) >> 1) & 3) == 3 ? 4 : 1);
            std::size_t length = size > 4   ? static_cast<std::size_t>(size)
                                 : free     ? freeLength + padding
                                            : 4 + static_cast<std::size_t>(Below(400));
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
std::vector<std::string> ExpectedSongs(const std::string& file, const std::vector<Song>& songs) {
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
        const std::vector<std::string> expected = ExpectedSongs(c.bytes, Model(c.bytes).Songs());
        if (found != expected) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << " (" << c.bytes.size() << " bytes): " << c.recipe
                          << "\n  model:   " << Told(c.bytes, expected) << "\n  detector:" << Told(c.bytes, found);
        }
    }
}

}  // namespace
}  // namespace scan::testing
