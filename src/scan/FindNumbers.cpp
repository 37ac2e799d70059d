/*
 * Keeps count, for each format, of the finds in flight and of the held numbers they left unused.
 * Each Hold is ended by one Release, Keep or Leave. Left numbers stay held in the store, where a
 * later Keep can use them, until the format's last find in flight ends and TakenBack frees them.
 */
#include "scan/FindNumbers.h"

namespace scan {

void FindNumbers::Hold(Format f, std::int32_t number) {
    store_.HoldNumber(f, number);
    ++of_[static_cast<std::size_t>(f)].inFlight;
}

void FindNumbers::Release(Format f, std::int32_t number) {
    store_.GiveBackNumber(f, number);
    --of_[static_cast<std::size_t>(f)].inFlight;
    if (InFlight(f) == 0) TakenBack(f);
}

// Only looks, changing nothing; the set is ordered, so its first is the lowest. With 3 and 7 left,
// number 5 gives 3 and number 2 stays 2.
std::int32_t FindNumbers::KeptAt(Format f, std::int32_t number) const {
    const std::set<std::int32_t>& left = of_[static_cast<std::size_t>(f)].left;
    return !left.empty() && *left.begin() < number ? *left.begin() : number;
}

void FindNumbers::Keep(Format f, std::int32_t number, std::int32_t kept) {
    OfFormat& o = of_[static_cast<std::size_t>(f)];
    if (kept != number) {
        // Kept at 3 instead of 5, the find takes 3 out of the left numbers and puts 5 in.
        o.left.erase(kept);
        LeaveHeld(f, number);
    }
    // Counted down first, since TakenBack does nothing while a find is in flight.
    --o.inFlight;
    TakenBack(f);
}

void FindNumbers::Leave(Format f, std::int32_t number) {
    LeaveHeld(f, number);
    --of_[static_cast<std::size_t>(f)].inFlight;
    TakenBack(f);
}

void FindNumbers::LeaveHeld(Format f, std::int32_t number) noexcept {
    try {
        of_[static_cast<std::size_t>(f)].left.insert(number);  // still held: no later find takes it
    } catch (...) {
        store_.GiveBackNumber(f, number);  // no memory to remember it: free at once
    }
}

void FindNumbers::TakenBack(Format f) {
    OfFormat& o = of_[static_cast<std::size_t>(f)];
    if (o.inFlight > 0) return;
    o.inFlight = 0;
    for (const std::int32_t n : o.left) store_.GiveBackNumber(f, n);
    o.left.clear();
}

std::optional<Store::NextFind> FindNumbers::NextForRewrite(Format f, const std::string& sourceName, ScanHost& host,
                                                           const ScanTexts& texts, std::int32_t after,
                                                           bool* noNumberLeft, std::string* folderNotMade) {
    // The numbers left stay held throughout: the store only may give them.
    return store_.MakeNextSavedFilePath(f, sourceName, host, texts, after, noNumberLeft, folderNotMade,
                                        &of_[static_cast<std::size_t>(f)].left);
}

// Must follow the use of a left number, or TakenBack would later free one that is in use.
void FindNumbers::Taken(Format f, std::int32_t number) { of_[static_cast<std::size_t>(f)].left.erase(number); }

}  // namespace scan
