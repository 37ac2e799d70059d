#pragma once
// Finds written behind the scan: in a file of more than one block, Extract hands a find whose
// bytes are in memory (and need no check once stored) to the scan's writing threads
// (FindWriter) and goes on; the find is listed and counted when its write is taken back, in the
// order the finds were handed over, so rows and numbers come out as if each were written at once.
//
// Protocol (the scan's thread only):
//   HandOver           holds the store's next number for the find (FindNumbers::Hold) and hands
//                      it over; false when it is to be written at once instead.
//   CollectWrittenFinds  before each find of a file of more than one block, and when a file
//                      ends: takes back, without waiting, each find written so far, in order. A
//                      written find is kept under the lowest number left below its own, renamed
//                      down there, else where it is; one not written, or not listed, leaves its
//                      number to the finds after it. A find whose name was taken meanwhile is
//                      written again here under the next free number once every find handed over
//                      is kept; one whose write failed for lack of room is written again once the
//                      writes beside it are done.
//   FinishHolding      before a find is written at once while finds are being written behind:
//                      takes them all back with its number held, then it takes the lowest free.
//   FinishFindWrites   waits for every write and takes them all back: before the next block is
//                      read, before a find of a file of one block or one the store has no place
//                      for, and at the end of the scan; before anything reads the store or totals.
// Between calls, the numbers held are those of the finds handed over and not taken back, and
// those left by finds not kept while others of their format are still being written.
// ScanState::FindNotSaved is the state of the find handed in now: a find written behind that is
// told as not saved leaves it as it was.

#include <cstdint>
#include <optional>
#include <string>

#include "base/ByteReader.h"
#include "scan/FindBytes.h"
#include "scan/ScanState.h"
#include "scan/Store.h"

namespace scan {

// Finds that appeared under a chosen name meanwhile, at most, before a find is told as not saved.
constexpr int kMaxNameClashes = 100;

// Hands `find` to the writing threads under `next` when its bytes are in memory, or may be copied
// there, and need no check once stored. False when it is to be written here (also when there is
// no memory for the copy: written here, it needs none).
bool HandOver(ScanState& s, const FindToWrite& find, const Store::NextFind& next);

// Takes back every find written behind the scan, `next` held meanwhile; it then takes the lowest
// free number, when one of those gave its number back.
void FinishHolding(ScanState& s, Format f, Store::NextFind& next);

// Takes back the finds written behind the scan so far, without waiting: each kept one is listed
// and counted, each that failed is counted as not saved and gives its number to the finds after
// it, which are renamed down to the numbers that follow in order. A write that failed for lack
// of room is written again here once the writes beside it are done.
void CollectWrittenFinds(ScanState& s) noexcept;

// Waits for every find still being written and takes them all back. Before anything reads the
// store or the totals after a scan.
void FinishFindWrites(ScanState& s) noexcept;

}  // namespace scan
