/*
 * Turns the bytes of an animated cursor into a frame table and a summary, and writes single frames
 * out as icon files. ParseAni works on memory alone: it checks the form, searches for the two text
 * tags, lets ShownFrames choose the frame table and reads the picture's size and depth from the
 * first frame. ReadAniFile runs it on a file and keeps the outcome in one static ModuleState.
 * ExtractAniFrame takes positions from that table but opens the path it is given, so ReadAniFile
 * has to run first, on the same file.
 */
#include "pictures/AniReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/BinaryFile.h"
#include "base/Checked.h"
#include "pictures/AniPlatformCheck.h"

namespace pictures {
namespace {

// The tag searches start here, past "RIFF", the size, "ACON" and the four bytes of the first
// chunk's id.
constexpr std::size_t kRiffHeaderSize = 16;
constexpr std::size_t kChunkHeaderSize = 8;
// One more than the highest byte the summary reads. Byte 36 is 6 directory bytes, 16 of one entry
// and 14 into a bitmap header standing right after them, where its bit count begins.
constexpr std::size_t kFrameSummaryBytes = 37;
constexpr std::size_t kIconEntryEnd = 12;  // bytes 0..11 hold the directory and first entry
constexpr std::size_t kYieldEvery = 64 * 1024;

// With ignoreCase only the file's byte is raised to upper case, so the tag itself must be given in
// capitals. The offset is compared with the size first, since the unsigned subtraction would wrap
// for an offset past the end.
bool MatchesAt(base::ByteView bytes, std::size_t at, const char* tag, bool ignoreCase) {
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    for (std::size_t i = 0; i < 4; ++i) {
        const int c = ignoreCase ? std::toupper(bytes[at + i]) : bytes[at + i];
        if (c != static_cast<unsigned char>(tag[i])) return false;
    }
    return true;
}

// Strips spaces only, no tabs or zero bytes; a string of nothing but spaces becomes empty.
std::string Trim(std::string s) {
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// One Searcher serves a whole parse, so its count of tested offsets runs on from search to search
// and short searches add up to a yield. It holds the callback by reference, which must outlive it.
class Searcher {
   public:
    Searcher(base::ByteView bytes, const std::function<void()>& yield)
        : bytes_(bytes), yield_(yield) {}

    // The first offset at or after `from` where the tag stands, or npos.
    std::size_t Find(std::size_t from, const char* tag, bool ignoreCase) {
        for (std::size_t at = from; at + 4 <= bytes_.size(); ++at) {
            if (MatchesAt(bytes_, at, tag, ignoreCase)) return at;
            Tick();
        }
        return std::string::npos;
    }
    void Tick() {
        if (++tested_ % kYieldEvery == 0 && yield_) yield_();
    }

   private:
    base::ByteView bytes_;
    const std::function<void()>& yield_;
    std::size_t tested_ = 0;
};

struct InfoText {
    bool ok = true;
    std::string text;
    std::size_t end = 0;  // offset after the text; 0 when the tag is missing
};

// A tag (matched without regard to case on the file's side), a 32-bit length and that many bytes.
InfoText FindInfoText(base::ByteView bytes, Searcher& search, const char* tag) {
    InfoText out;
    const std::size_t at = search.Find(kRiffHeaderSize, tag, true);
    if (at == std::string::npos) return out;
    base::ByteReader r(bytes);
    const std::uint32_t length = r.At(at + 4).U32Le();
    // The reader stands just past the length here, so the text follows directly. One Ok() check
    // then covers both reads.
    const std::string text = r.String(length);
    if (!r.Ok()) {
        out.ok = false;  // a length that cannot be read, or more text than the file holds
        return out;
    }
    out.text = text;
    // A single closing zero byte goes before the trimming, since Trim would stop at it: "Ann "
    // with a zero after it, length 5, becomes "Ann".
    if (!out.text.empty() && out.text.back() == '\0') out.text.pop_back();
    out.text = Trim(out.text);
    out.end = r.Position();
    return out;
}

// Every "icon" chunk after the "fram" tag, in file order; a frame's data is skipped over so that
// bytes inside it are not taken for chunks.
std::vector<AniFrame> ScanFrames(base::ByteView bytes, Searcher& search, std::size_t framAt) {
    std::vector<AniFrame> frames;
    std::size_t f = framAt + 1;
    while (f + 4 <= bytes.size() && frames.size() < kAniMaxFrames) {
        // A chunk header cut off by the end of the file is no frame.
        if (!MatchesAt(bytes, f, "icon", false) || bytes.size() - f < kChunkHeaderSize) {
            ++f;
            search.Tick();
            continue;
        }
        base::ByteReader r(bytes);
        const std::uint32_t length = r.At(f + 4).U32Le();
        frames.push_back(AniFrame{f + kChunkHeaderSize, length});
        // Added in 64 bits so that a huge length cannot wrap. With "icon" at 104 and length 766
        // the data starts at 112 and the search resumes at 878; a padding byte there is passed by
        // the bytewise search. A frame that claims more than the file holds is still listed, and
        // the search resumes one byte on.
        const std::uint64_t next = std::uint64_t{f} + kChunkHeaderSize + length;
        f = next <= bytes.size() ? static_cast<std::size_t>(next) : f + 1;
    }
    return frames;
}

// The frames the platform's cursor loader shows, whatever their chunks' ids, when it reads the
// file; otherwise every "icon" chunk after the first "fram" tag at or after `framFrom`.
std::vector<AniFrame> ShownFrames(base::ByteView bytes, Searcher& search, std::size_t framFrom) {
    const auto platform = AniFramesReadByPlatform(bytes);
    if (!platform || platform->empty()) {
        const std::size_t framAt = search.Find(framFrom, "fram", false);
        if (framAt == std::string::npos) return {};
        return ScanFrames(bytes, search, framAt);
    }
    std::vector<AniFrame> frames;
    for (const AniPlatformFrame& f : *platform) {
        // The size came from a 32-bit chunk field, so the narrowing loses nothing.
        frames.push_back(AniFrame{f.at, static_cast<std::uint32_t>(f.size)});
    }
    return frames;
}

// Other depths, 1 and 32 among them, give an empty text.
std::string DepthText(int bits) {
    switch (bits) {
        case 4:
            return "4 bit, 16 colors";
        case 8:
            return "8 bit, 256 colors";
        case 24:
            return "24 bit, true color";
        case 16:
            return "16 bit, true color";
        default:
            return "";
    }
}

// The table is empty until the first ReadAniFile; after a failed one it holds a single blank
// record.
struct ModuleState {
    std::vector<AniFrame> frames;
    AniSummary summary;
    std::function<void()> yield;
};

ModuleState& State() {
    static ModuleState state;
    return state;
}

}  // namespace

// Follows the size of the frame table after a good read and is 0 after a failed one. Both ways of
// finding frames stop at 32767, the most this type can hold.
std::int16_t AniFrameCount = 0;

// Each early return after the form check leaves the default result, kAniNotRiffOrFailed, with the
// RIFF size already filled in.
AniParsed ParseAni(base::ByteView bytes, const std::function<void()>& yield) {
    AniParsed out;
    if (!MatchesAt(bytes, 0, "RIFF", false)) return out;
    if (!MatchesAt(bytes, 8, "ACON", false)) {
        out.result = kAniOtherRiffForm;
        return out;
    }
    base::ByteReader header(bytes);
    out.summary.riffSize = header.At(4).U32Le();
    Searcher search(bytes, yield);
    const InfoText title = FindInfoText(bytes, search, "INAM");
    const InfoText artist = FindInfoText(bytes, search, "IART");
    if (!title.ok || !artist.ok) return out;
    // Starting after both texts keeps a title that contains "fram" from being taken for the list.
    // A missing tag counts as 0: with a title ending at 60 and no artist the search starts at 60.
    const std::size_t framFrom = std::max({kRiffHeaderSize, title.end, artist.end});
    std::vector<AniFrame> frames = ShownFrames(bytes, search, framFrom);
    // Both tests are needed: the stated length must cover the 37 bytes, and the bytewise scan may
    // list a frame whose length runs past the file's end.
    if (frames.empty() || frames[0].length < kFrameSummaryBytes ||
        !base::RangeFits<std::uint64_t>(frames[0].position, kFrameSummaryBytes, bytes.size())) {
        return out;
    }
    const std::size_t first = static_cast<std::size_t>(frames[0].position);
    out.summary.width = bytes[first + 6];
    out.summary.height = bytes[first + 7];
    out.summary.bitDepth = bytes[first + 36];
    out.summary.depthText = DepthText(out.summary.bitDepth);
    out.summary.title = title.text;
    out.summary.artist = artist.text;
    // Counted before the table is moved out on the next line.
    out.summary.frameCount = static_cast<int>(frames.size());
    out.frames = std::move(frames);
    out.result = kAniReadOk;
    return out;
}

// The 12-byte minimum is what the writes up to byte 11 need. In a cursor's entry bytes 10 and 11
// hold the hotspot's x, where an icon's entry has its plane count, so they are cleared.
std::optional<std::vector<std::uint8_t>> AniFrameAsIcon(base::ByteView frame, int iconType) {
    if (frame.size() < kIconEntryEnd) return std::nullopt;
    std::vector<std::uint8_t> icon(frame.begin(), frame.end());
    icon[2] = static_cast<std::uint8_t>(iconType);
    icon[8] = 16;  // colour count of the first entry
    icon[9] = 0;
    icon[10] = 0;
    icon[11] = 0;
    return icon;
}

// Used by later ReadAniFile calls; a direct ParseAni call takes its own callback.
void SetAniYield(std::function<void()> yield) { State().yield = std::move(yield); }

// Clears the summary and the count but leaves the frame table, so ExtractAniFrame can still use
// the last file read.
void ResetAniInfo() {
    State().summary = AniSummary{};
    AniFrameCount = 0;
}

int ReadAniFile(const std::string& path) {
    ModuleState& s = State();
    // The old state goes before anything can fail, so a failed read never shows the previous
    // file's frames. The blank record has position and length 0, which ExtractAniFrame refuses.
    s.frames.assign(1, AniFrame{});
    s.summary = AniSummary{};
    AniFrameCount = 0;
    base::BinaryFile file;
    if (!file.Open(path, base::BinaryFile::Mode::Read) || file.Length() > kAniMaxFileBytes) {
        return kAniNotRiffOrFailed;
    }
    const std::vector<std::uint8_t> bytes =
        file.ReadBytes(1, static_cast<std::size_t>(file.Length()));
    file.Close();
    AniParsed parsed = ParseAni(bytes, s.yield);
    if (parsed.result != kAniReadOk) {
        // Only the size survives a failed parse. It is 0 for another RIFF form, since ParseAni
        // leaves before reading it.
        s.summary.riffSize = parsed.summary.riffSize;
        return parsed.result;
    }
    s.frames = std::move(parsed.frames);
    s.summary = parsed.summary;
    AniFrameCount = static_cast<std::int16_t>(s.frames.size());
    return kAniReadOk;
}

// The index counts from 0 into the table of the last ReadAniFile.
int ExtractAniFrame(const std::string& aniPath, int frameIndex, const std::string& outPath,
                    int iconType) {
    const std::vector<AniFrame>& frames = State().frames;
    if (frameIndex < 0 || static_cast<std::size_t>(frameIndex) >= frames.size()) return 0;
    const AniFrame frame = frames[static_cast<std::size_t>(frameIndex)];
    if (frame.position == 0 && frame.length == 0) return 0;
    base::BinaryFile source;
    if (!source.Open(aniPath, base::BinaryFile::Mode::Read) || source.Length() == 0) return 0;
    // The table may describe another file: the frame must lie wholly inside this one.
    if (!base::RangeFits<std::uint64_t>(frame.position, frame.length, source.Length())) return 0;
    // BinaryFile positions count from 1, the table's from 0: a frame at offset 112 is read from
    // 113.
    const std::vector<std::uint8_t> data = source.ReadBytes(frame.position + 1, frame.length);
    source.Close();
    const auto icon = AniFrameAsIcon(data, iconType);
    if (!icon) return 0;
    base::BinaryFile out;
    if (!out.Open(outPath, base::BinaryFile::Mode::Create)) return 0;
    // The flush counts towards success, so a write that fails only when flushed is reported as 0.
    return out.Write(1, *icon) && out.Flush() ? -1 : 0;
}

// Both views refer to the live state, so the next ReadAniFile changes what a kept reference shows.
const AniSummary& AniSummaryView() { return State().summary; }
const std::vector<AniFrame>& AniFramesView() { return State().frames; }

}  // namespace pictures
