// Sounds, music, video and pictures as their writers make them (made by make-sounds.sh before the
// tests run): each is one find, its bytes exactly, alone among other bytes, back to back with
// another of its format and across the edge between two blocks.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DetectorHarness.h"

namespace scan::testing {
namespace {

std::string SoundFixture(const std::string& name) { return testing_support::ReadFile(std::string(KG_SOUNDS) + "/" + name); }

// The files each find holds, as bytes, in order.
std::vector<std::string> FoundFiles(const std::vector<Find>& finds) {
    std::vector<std::string> bytes;
    for (const Find& f : finds) bytes.push_back(f.bytes.substr(0, static_cast<std::size_t>(CopiedLength(f))));
    std::sort(bytes.begin(), bytes.end());
    return bytes;
}

std::string SizesOf(const std::vector<std::string>& files) {
    std::string text;
    for (const std::string& f : files) text += std::to_string(f.size()) + " ";
    return text;
}

struct WrittenFile {
    const char* name;
    Format format;
    const char* other;  // another file of the format, to follow it back to back
};
constexpr WrittenFile kWrittenFiles[] = {
    // Streams whose last page lacks its end flag, each followed by a whole one.
    {"ogg-vorbis-cut.ogg", Format::OGG, "ogg-opus.opus"},
    {"ogg-opus-cut.opus", Format::OGG, "ogg-vorbis.ogg"},
    {"ogg-theora-vorbis-cut.ogv", Format::OGG, "ogg-theora-vorbis.ogv"},
    {"ogg-theora-vorbis.ogv", Format::OGG, "ogg-opus-cut.opus"},
    {"mid-delta-end-of-track.mid", Format::MID, "mid-one-track.mid"},
    {"mid-one-track.mid", Format::MID, "mid-delta-end-of-track.mid"},
    {"xm-empty-last-instrument.xm", Format::XM, "xm-empty-last-instrument.xm"},
    {"wav-odd-riff-size.wav", Format::WAV, "wav-sox-8bit-odd.wav"},
    {"wav-sox-8bit-odd.wav", Format::WAV, "wav-odd-riff-size.wav"},
    {"wav-sox-16bit.wav", Format::WAV, "wav-ffmpeg-8bit-odd.wav"},
    {"wav-ffmpeg-8bit-odd.wav", Format::WAV, "wav-odd-riff-size.wav"},
    {"avi-mjpeg.avi", Format::AVI, "avi-mjpeg-pcm.avi"},
    {"avi-mjpeg-pcm.avi", Format::AVI, "avi-mjpeg.avi"},
    {"emf-document.emf", Format::EMF, "emf-document.emf"},
    {"tga-extension-footer.tga", Format::TGA, "tga-footer.tga"},
    {"tga-footer.tga", Format::TGA, "tga-extension-footer.tga"},
};

TEST(WrittenFiles, EachIsWholeAloneBackToBackAndAcrossTheBlockEdge) {
    const auto edge = static_cast<std::size_t>(kScanBlockSize);
    for (const WrittenFile& w : kWrittenFiles) {
        const std::string file = SoundFixture(w.name);
        const std::string other = SoundFixture(w.other);
        ASSERT_GT(file.size(), 40u) << w.name;
        // Its first bytes (an EMF's signature lies 40 bytes in) in the first block, the rest in
        // the second, at an odd offset.
        const std::size_t across = edge - (std::max<std::size_t>(file.size() / 2, 41) | 1);
        struct Place {
            const char* name;
            std::string content;
            std::vector<std::string> files;
        } places[] = {
            {"alone at an odd offset", Filler(1001, 51) + file + Filler(777, 52), {file}},
            {"back to back", Filler(1003, 53) + file + other + Filler(555, 54), {file, other}},
            {"across the block edge", Filler(across, 55) + file + Filler(999, 56), {file}},
        };
        for (Place& p : places) {
            SCOPED_TRACE(std::string(w.name) + ", " + p.name);
            std::sort(p.files.begin(), p.files.end());
            const std::vector<Find> finds = ScanRun::Only(w.format, p.content);
            const std::vector<std::string> found = FoundFiles(finds);
            EXPECT_TRUE(found == p.files) << "found " << SizesOf(found) << "bytes, written " << SizesOf(p.files);
            for (const Find& f : finds) EXPECT_EQ(f.format, Info(w.format).code);
        }
    }
}

}  // namespace
}  // namespace scan::testing
