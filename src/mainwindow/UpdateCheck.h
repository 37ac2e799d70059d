#pragma once
// The update check: downloads "gleaner.dat" from the product's web site, reads the newest
// version from its first record and offers the home page when that version is newer.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mainwindow {

// The product's web site; "gleaner.dat" lies in it.
inline constexpr char kProductSite[] = "https://www.example.com/kelvora";
inline constexpr char kHomePage[] = "https://www.example.com/kelvora/";
inline constexpr char kUpdateFileName[] = "gleaner.dat";

inline constexpr char kUpToDateMessage[] =
    "You have already the latest version of Kelvora Gleaner.";
inline constexpr char kNoConnectionMessage[] = "Connection with server is not available.";

// The first record of the file is 128 bytes: a type code (2 bytes, little-endian, 8 = text),
// the text's length n (2 bytes) and n bytes of text.
inline constexpr std::size_t kRecordLength = 128;
inline constexpr std::uint16_t kTextType = 8;

// The text of the first record; nullopt when the record holds none (a short or empty file, a
// type other than text, an empty text or one that runs past the record).
std::optional<std::string> ReadVersionRecord(std::span<const std::uint8_t> file);

struct Version {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    auto operator<=>(const Version&) const = default;
};

// "<digits>.<digits>" (at most 9 digits each) as its two numbers; nullopt for anything else.
std::optional<Version> ParseVersion(std::string_view text);

// The question that offers the newer version.
std::string NewVersionQuestion(const std::string& running, const std::string& newest);

// What the check needs of the program around it.
struct UpdateCheckArgs {
    std::string site = kProductSite;  // where "/gleaner.dat" is fetched from
    std::string folder;               // the program folder, with its trailing "\"
    Version running;
    bool manual = true;  // false at start-up: failures and "up to date" stay silent
    std::function<void()> openHomePage;
};

// Runs the check with its messages. The downloaded file stays in `folder` until the next
// check deletes it.
void RunUpdateCheck(const UpdateCheckArgs& args);

}  // namespace mainwindow
