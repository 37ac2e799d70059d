#pragma once
// The numbers of the finds written behind the scan, per format, so that rows and numbers keep
// the same order however the writes finish. The protocol:
//   Hold     a find handed over holds the store's next number while it is written;
//   Release  a hand-over that failed gives its number back at once;
// the finds are then taken back in the order they were handed over, each once:
//   KeptAt   a written find is kept under the lowest number left below its own (the caller
//            renames it there; its own number is then left), else under its own;
//   Leave    a find that was not written, or not listed, leaves its number.
// A number left stays held, so that no find handed over after it takes it; the finds kept
// after it move down into it. Once no find of the format is being written, the numbers left
// are given back to the store. A find written again at once takes the lowest number left or
// free (NextForRewrite).

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "scan/Formats.h"
#include "scan/Store.h"

namespace scan {

class FindNumbers {
public:
    explicit FindNumbers(Store& store) : store_(store) {}

    void Hold(Format f, std::int32_t number);
    void Release(Format f, std::int32_t number);
    // The number a written find taken back is to be kept under: the lowest left below `number`,
    // else `number`.
    std::int32_t KeptAt(Format f, std::int32_t number) const;
    // A written find taken back is kept under `kept`, moved there from `number` when they differ
    // (the caller then counts it in the store).
    void Keep(Format f, std::int32_t number, std::int32_t kept);
    void Leave(Format f, std::int32_t number);
    // The path and number for a find taken back and written again at once, as the store's next
    // number with the numbers left free to take (`after` as for the store). They stay held
    // whatever happens; the number given stays left until Taken.
    std::optional<Store::NextFind> NextForRewrite(Format f, const std::string& sourceName, ScanHost& host,
                                                  const ScanTexts& texts, std::int32_t after, bool* noNumberLeft,
                                                  std::string* folderNotMade);
    // A number of NextForRewrite is taken by the find written there (it stays left otherwise).
    void Taken(Format f, std::int32_t number);
    // Finds of the format handed over and not yet taken back.
    int InFlight(Format f) const { return of_[static_cast<std::size_t>(f)].inFlight; }

private:
    struct OfFormat {
        int inFlight = 0;
        std::set<std::int32_t> left;
    };
    void TakenBack(Format f);
    void LeaveHeld(Format f, std::int32_t number) noexcept;

    Store& store_;
    std::array<OfFormat, kFormatCount> of_{};
};

}  // namespace scan
