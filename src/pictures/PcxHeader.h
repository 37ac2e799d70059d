#pragma once
// The 128-byte header of a PCX file: parsing, the format test and the derived sizes.

#include <array>
#include <cstdint>
#include <optional>

#include "base/ByteReader.h"

namespace pictures {

constexpr std::size_t kPcxHeaderSize = 128;
constexpr std::uint8_t kPcxManufacturer = 10;

struct PcxHeader {
    std::uint8_t manufacturer = 0;
    std::uint8_t version = 0;
    std::uint8_t encoding = 0;
    std::uint8_t bitsPerPixel = 0;
    std::int16_t xMin = 0;
    std::int16_t yMin = 0;
    std::int16_t xMax = 0;
    std::int16_t yMax = 0;
    std::int16_t hDpi = 0;
    std::int16_t vDpi = 0;
    std::array<std::uint8_t, 48> colormap{};  // 16 red, green, blue triples
    std::uint8_t nPlanes = 0;
    std::int16_t bytesPerLine = 0;
    std::int16_t paletteInfo = 0;

    // Manufacturer 10, encoding 0 or 1 and version 0, 2, 3 or 5; depth and planes are not tested.
    bool IsPcx() const;
    bool Compressed() const { return encoding == 1; }

    // Xmax - Xmin + 1 and the like in 16-bit signed arithmetic; nullopt when it leaves that range.
    std::optional<std::int16_t> Width() const;
    std::optional<std::int16_t> Height() const;
    // Planes times bytes per plane line; wide 24-bit lines pass 32,767, so it is 32-bit.
    std::optional<std::int32_t> BytesPerScanline() const;
};

// Reads the header from the start of a file; a file shorter than 128 bytes gives zeros for the
// fields it lacks.
PcxHeader ParsePcxHeader(base::ByteView file);

// The 128 header bytes of a header (the writer's and the tests' builder).
std::array<std::uint8_t, kPcxHeaderSize> SerializePcxHeader(const PcxHeader& header);

}  // namespace pictures
