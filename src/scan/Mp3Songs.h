#pragma once
// What the MP3 detector learnt of the songs of a file, song by song from its start.
//
// Protocol: songs are measured in file order, each from the first song start at or after `upTo`,
// and appended to `songs`, so the list stays sorted by first byte; `upTo` then moves past the
// song (or one byte past a start that gave none). A match inside a known song is that song. When
// the scan enters a block, the songs that ended before it are dropped.
//
// Bound: no walk of frames is remembered. A walk either gives a song, which later matches skip
// whole, or stops within kFewestFrames frames of its start, so a match costs a bounded walk and
// needs no memory of earlier ones. The list holds the songs that reach into the current block:
// each holds at least one whole frame and its tag (34 bytes at the least), so at most one per 34
// bytes of a block, 32 bytes each: under 5 MB for a block of 5 MiB.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace scan {

struct Mp3Songs {
    struct Song {
        std::int64_t last = 0;    // the song's last byte
        std::int64_t length = 0;  // its find's length
        bool handed = false;      // its find went to the writer, or it is too long to be one
    };
    std::vector<std::pair<std::int64_t, Song>> songs;  // by first byte, rising
    std::int64_t upTo = 1;
    std::int64_t blockStart = 0;  // the block the row matches below belong to
    static constexpr std::size_t kRows = 8;  // the table's MP3 rows, with room to spare
    // The patterns of the table's MP3 rows, in table order, and each one's place in the table:
    // taken when the scan enters a block.
    struct Rows {
        std::array<std::string_view, kRows> patterns{};
        std::array<std::size_t, kRows> index{};
        std::size_t count = 0;
    };
    Rows rows;
    std::array<std::int64_t, kRows> nextMatch{};     // file position; 0 none left in the block
    std::array<std::int64_t, kRows> searchedFrom{};  // where the search that found it began
    std::array<std::size_t, kRows> listAt{};         // in the block's lists of matches
};

}  // namespace scan
