#pragma once
// Small but well-formed files of the formats that no Debian tool writes, built field by field.

#include <cstdint>
#include <string>

#include "DetectorHarness.h"

namespace scan::testing {

// Bytes of a body that hold no signature and no end marker of any format.
inline std::string Body(std::size_t size, char seed = 'k') {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + (seed + i * 7) % 26);
    return bytes;
}

// An ILBM picture: FORM, BMHD and BODY chunks.
inline std::string MakeIff(std::size_t bodySize = 96) {
    std::string bmhd = Le16(8) + Le16(6) + std::string(16, '\1');
    std::string chunks = "ILBM" + std::string("BMHD") + Be32(bmhd.size()) + bmhd + "BODY" +
                         Be32(bodySize) + Body(bodySize);
    return "FORM" + Be32(chunks.size()) + chunks;
}

// An enhanced metafile: the 88-byte header record and the end-of-file record.
inline std::string MakeEmf(std::uint32_t extraRecords = 0) {
    const std::uint32_t total = 88 + 20 * extraRecords + 20;
    std::string header = Le32(1) + Le32(88) + Body(32) + " EMF" + Le32(0x10000) + Le32(total) +
                         Le32(2 + extraRecords) + Le16(1) + Le16(0) + Body(28, 'q');
    std::string records;
    for (std::uint32_t i = 0; i < extraRecords; ++i) records += Le32(27) + Le32(20) + Body(12);
    return header + records + Le32(14) + Le32(20) + Le32(0) + Le32(16) + Le32(20);
}

// A placeable metafile: its 22-byte header, the metafile header, one record and the end record.
inline std::string MakeWmf() {
    std::string placeable = "\xD7\xCD\xC6\x9A" + std::string("\x00\x00", 2) + Le16(0) + Le16(0) +
                            Le16(100) + Le16(80) + Le16(1440) + Le32(0) + Le16(0x5A5A);
    std::string header = Le16(1) + Le16(9) + Le16(0x300) + Le32(0x17) + Le16(0) + Le32(5) + Le16(0);
    std::string record = Le32(5) + Le16(0x20B) + Le16(80) + Le16(100);  // SetWindowExt
    return placeable + header + record + std::string("\x03\x00\x00\x00\x00\x00", 6);
}

// An FLC (or, with `fli`, an FLI) animation: the 128-byte header and one frame.
inline std::string MakeFlc(bool fli = false, std::size_t frameSize = 400) {
    std::string header = Le32(128 + frameSize) + Le16(fli ? 0xAF11 : 0xAF12) + Le16(1) + Le16(32) +
                         Le16(24) + Le16(8) + Le16(fli ? 0 : 3) + Le32(70);
    header += fli ? std::string(108, '\0') : Body(88 - header.size()) + std::string(40, '\0');
    return header + Body(frameSize, 'f');
}

// A Bink video header with its frame data.
inline std::string MakeBik(std::uint32_t audioTracks = 1, std::size_t dataSize = 300) {
    const std::uint32_t total = 44 + dataSize;
    return "BIKi" + Le32(total - 8) + Le32(5) + Le32(200) + Le32(5) + Le32(64) + Le32(48) +
           Le32(10) + Le32(1) + Le32(0) + Le32(audioTracks) + Body(dataSize);
}

// An extended module: the header, `patterns` unpacked pattern headers with data, and
// `instruments` instruments of one sample each.
inline std::string MakeXm(std::uint16_t patterns = 2, std::uint16_t instruments = 2,
                          std::uint16_t packedSize = 64) {
    std::string head = "Extended Module: " + Body(20) + "\x1A" + Body(20, 'z') + Le16(0x104) +
                       Le32(276) + Le16(1) + Le16(0) + Le16(4) + Le16(patterns) +
                       Le16(instruments) + Le16(1) + Le16(6) + Le16(125) + std::string(256, '\0');
    for (std::uint16_t i = 0; i < patterns; ++i) {
        head +=
            Le32(9) + std::string(1, '\0') + Le16(64) + Le16(packedSize) + Body(packedSize, 'p');
    }
    for (std::uint16_t i = 0; i < instruments; ++i) {
        std::string instrument =
            Le32(263) + Body(22, 'i') + std::string(1, '\0') + Le16(1) + Le32(40);
        instrument += std::string(263 - instrument.size(), '\0');
        const std::uint32_t sampleLength = 100 + i;
        instrument +=
            Le32(sampleLength) + Le32(0) + Le32(0) + Body(28, 's') + Body(sampleLength, 'd');
        head += instrument;
    }
    return head;
}

// A standard MIDI file with `tracks` tracks, each ending in an end-of-track event.
inline std::string MakeMid(int tracks = 3) {
    std::string file = "MThd" + Be32(6) + std::string("\x00\x01", 2) + std::string(1, '\0') +
                       std::string(1, static_cast<char>(tracks)) + std::string("\x00\x60", 2);
    for (int t = 0; t < tracks; ++t) {
        const std::string events =
            std::string("\x00\x90\x3C\x40\x60\x80\x3C\x40", 8) + std::string("\x00\xFF\x2F\x00", 4);
        file += "MTrk" + Be32(events.size()) + events;
    }
    return file;
}

// An MP3 song: `frames` frames of 417 bytes (128 kbit/s, 44.1 kHz) and an ID3 version 1 tag.
inline std::string MakeMp3(int frames = 4, bool id3v2 = false) {
    std::string song;
    if (id3v2) song += "ID3" + std::string("\x03\x00\x00\x00\x00\x00\x0A", 7) + Body(10, 't');
    for (int i = 0; i < frames; ++i)
        song += std::string("\xFF\xFB\x90\x0C\x00", 5) + Body(412, 'm');
    return song + "TAG" + Body(125, 'g');
}

// A little-endian TIFF: 24 x 24 grey pixels, then the image directory at the end of the file,
// its last entry (planar configuration 1) followed by a zero next-directory offset.
inline std::string MakeTif() {
    std::string pixels(24 * 24, '\0');
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>((i * 7) & 0x7F);
    const auto entry = [](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        return Le16(tag) + Le16(type) + Le32(1) + Le32(value);
    };
    std::string directory = Le16(9) + entry(256, 3, 24) + entry(257, 3, 24) + entry(258, 3, 8) +
                            entry(259, 3, 1) + entry(262, 3, 1) + entry(273, 4, 8) +
                            entry(278, 3, 24) + entry(279, 4, 24 * 24) + entry(284, 3, 1) + Le32(0);
    return "II*" + std::string(1, '\0') + Le32(8 + pixels.size()) + pixels + directory;
}

// An animated cursor: RIFF ACON with its anih chunk and a frame list.
inline std::string MakeAni() {
    std::string anih = "anih" + Le32(36) + Le32(36) + Le32(1) + Le32(1) + Le32(32) + Le32(32) +
                       Le32(32) + Le32(1) + Le32(10) + Le32(1);
    std::string frame = "icon" + Le32(64) + Body(64, 'c');
    std::string list = "LIST" + Le32(4 + frame.size()) + "fram" + frame;
    std::string form = "ACON" + anih + list;
    return "RIFF" + Le32(form.size()) + form;
}

}  // namespace scan::testing
