#pragma once
// One real file of every format the picture, sound and video detectors find, with the length
// its find gets by the detectors' rules.

#include <functional>
#include <string>
#include <vector>

#include "DetectorHarness.h"
#include "Samples.h"

namespace scan::testing {

struct Sample {
    const char* name;
    Format format;
    std::function<std::string()> make;
    // Find length less the sample's length: below one block, above one block, whole file.
    std::int64_t smallDelta = 0;
    std::int64_t largeDelta = 0;
    std::int64_t wholeDelta = 0;
};

inline const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = {
        // Measured by their structure: whole wherever they lie.
        {"GIF", Format::GIF, [] { return Fixture("picture.gif"); }},
        {"JPG", Format::JPG, [] { return Fixture("picture.jpg"); }},
        {"PNG", Format::PNG, [] { return Fixture("picture.png"); }},
        {"TIF", Format::TIF, [] { return MakeTif(); }},
        {"MID", Format::MID, [] { return MakeMid(3); }},
        // Found by an end marker: the window read from disk starts one byte earlier.
        {"WMF", Format::WMF, [] { return MakeWmf(); }, 0, 1, 0},
        // Measured from their own fields.
        {"MP3", Format::MP3, [] { return MakeMp3(4); }},
        {"MP3 with ID3 tag", Format::MP3, [] { return MakeMp3(3, true); }},
        {"PPM", Format::PPM, [] { return Fixture("picture.ppm"); }},
        {"TGA", Format::TGA, [] { return Fixture("picture.tga"); }},
        {"IFF", Format::IFF, [] { return MakeIff(); }},
        {"EMF", Format::EMF, [] { return MakeEmf(3); }},
        {"PCX 256 colours", Format::PCX, [] { return Fixture("picture-256.pcx"); }},
        {"PCX 24 bits", Format::PCX, [] { return Fixture("picture-24.pcx"); }},
        {"OGG", Format::OGG, [] { return Fixture("sound.ogg"); }},
        {"XM", Format::XM, [] { return MakeXm(3, 2); }},
        {"ASF", Format::ASF, [] { return Fixture("video.asf"); }},
        {"BIK", Format::BIK, [] { return MakeBik(); }},
        {"SWF", Format::SWF, [] { return Fixture("movie.swf"); }},
        // The uncompressed length: bytes after the movie come along, to the end of the file.
        {"SWF compressed", Format::SWF, [] { return Fixture("movie-cws.swf"); }, 96, 96, 0},
        {"FLC", Format::FLC, [] { return MakeFlc(false); }},
        {"FLI", Format::FLC, [] { return MakeFlc(true); }},
        {"WAV", Format::WAV, [] { return Fixture("sound.wav"); }},
        {"ANI", Format::ANI, [] { return MakeAni(); }},
        {"AVI", Format::AVI, [] { return Fixture("video.avi"); }},
    };
    return samples;
}

}  // namespace scan::testing
