#pragma once
// Reading of animated cursors (RIFF "ACON" files whose "fram" list holds one "icon" chunk per
// frame) and taking single frames out as icon files.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/ByteReader.h"

namespace pictures {

// ReadAniFile results.
constexpr int kAniReadOk = -1;
constexpr int kAniNotRiffOrFailed = 1;
constexpr int kAniOtherRiffForm = 2;

// Files larger than this are not read; no more frames than the frame count can hold are kept.
constexpr std::uint64_t kAniMaxFileBytes = 64ull * 1024 * 1024;
constexpr std::size_t kAniMaxFrames = 32767;

struct AniFrame {
    std::uint64_t position = 0;  // 0-based offset of the chunk's data
    std::uint32_t length = 0;    // the chunk's size field
};

struct AniSummary {
    int frameCount = 0;
    std::string title;   // "INAM", trimmed
    std::string artist;  // "IART", trimmed
    std::uint32_t riffSize = 0;
    int width = 0;  // bytes 6, 7 and 36 of the first frame
    int height = 0;
    int bitDepth = 0;
    std::string depthText;
};

struct AniParsed {
    int result = kAniNotRiffOrFailed;
    std::vector<AniFrame> frames;  // empty unless result is kAniReadOk
    AniSummary summary;
};

// Parses an animated cursor held in memory. Its frames are those the platform's cursor loader
// shows when it reads the file (AniFramesReadByPlatform), whatever their chunks' ids; otherwise
// every "icon" chunk after the "fram" tag. `yield` (may be empty) is called now and then
// during the byte searches so a window stays responsive.
AniParsed ParseAni(base::ByteView file, const std::function<void()>& yield = {});

// A frame's bytes made into an icon file: byte 2 = iconType, byte 8 = 16, bytes 9 to 11 = 0.
// Nothing when the frame is too short to hold an icon directory entry.
std::optional<std::vector<std::uint8_t>> AniFrameAsIcon(base::ByteView frame, int iconType);

// The reader's module state: one file at a time, as the viewer uses it.
extern std::int16_t AniFrameCount;
void SetAniYield(std::function<void()> yield);
void ResetAniInfo();
int ReadAniFile(const std::string& path);
// True (-1) when the frame was written as an icon file, False (0) otherwise.
int ExtractAniFrame(const std::string& aniPath, int frameIndex, const std::string& outPath,
                    int iconType);
const AniSummary& AniSummaryView();
const std::vector<AniFrame>& AniFramesView();

}  // namespace pictures
