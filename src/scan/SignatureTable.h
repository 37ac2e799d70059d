#pragma once
// The single registry of signatures: pattern, dispatch code, format and detector of each row,
// in search order. Nothing else lists the signatures.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "scan/Detectors.h"
#include "scan/Formats.h"

namespace scan {

struct SignatureRow {
    std::string_view name;     // format code of the row (Name)
    std::string_view pattern;  // the signature's bytes
    std::int32_t code;         // dispatch code (Code)
    Detector detector;
    std::uint32_t chosenBy;    // bit per Format: the row is searched when any of them is chosen
};

// All 34 rows, in search order.
std::span<const SignatureRow> AllSignatures();

// The rows of the chosen formats, in search order (BuildSignatureTable). With no format chosen
// the table is empty and files are read without any search.
std::vector<const SignatureRow*> BuildSignatureTable(const FormatFlags& chosen);

// The 22-byte icon header put before a raw 32x32 icon image, and what bytes 33 to 36 of the
// synthesised icon must hold.
inline constexpr std::string_view kIconHeaderTemplate{
    "\x00\x00\x01\x00\x01\x00\x20\x20\x00\x00\x00\x00\x00\x00\xA8\x08\x00\x00\x16\x00\x00\x00", 22};
inline constexpr std::string_view kIconHeaderCheck{"\x00\x00\x01\x00", 4};

}  // namespace scan
