#pragma once
// Where a run-length stream (a PCX picture's pixel data) has given a count of bytes, for the many
// candidates of one file whose streams join one chain of control bytes.
//
// A control byte at position p is followed by the next one at p + 2 when it is a run (its top two
// bits set; its low six bits give that many bytes) and at p + 1 otherwise (one byte). Two walks
// that step on one position go on together, each having given a count of its own: so the walks of
// a file keep what they stepped on as chains, a mark every kMarkEvery control bytes (its position
// and the bytes the chain gave before it). A walk that meets a mark jumps along the chain's marks
// to where its count is reached, or to the chain's end and goes on from there, extending it.
//
// The last walk's answer is kept: the same walk asked again (a start probed, then handed to its
// detector) is answered without a step.
//
// Protocol: Walk is asked with `from` that never falls within a file (matches come in rising
// order); marks behind `from` are let go, and a chain holds marks of at most kMaxWalk bytes past
// the walk that made it. Two chains are kept: where every control byte is a run, the chains of
// odd and even positions never meet. Memory: 2 x (kMaxWalk / kMarkEvery + 1) marks of 16 bytes,
// at most about 2 MiB; when it cannot be had, Walk throws std::bad_alloc and WalkPlain gives the
// same answer without the chains. Clear() when a file is opened or closed.
//
// The stream is read a piece at a time: `bytesFrom(p)` gives the bytes from position p on, at
// least one (zeros past the file), and the walks step through each piece in a tight loop.

#include <cstdint>
#include <deque>
#include <functional>

#include "base/ByteReader.h"

namespace scan {

class RunLengthWalks {
public:
    static constexpr std::int64_t kMarkEvery = 256;
    static constexpr std::int64_t kMaxWalk = 16 * 1048576;  // bytes a walk may read

    struct Result {
        std::int64_t end = 0;    // the position after the stream's last byte read
        std::int64_t given = 0;  // bytes it gave, `needed` or more unless it reached `limit`
    };

    // The bytes from a position on: at least one.
    using BytesFrom = std::function<base::ByteView(std::int64_t)>;

    // Walks the stream whose first control byte is at `from` until it has given `needed` bytes,
    // reading no byte at or past `limit` (at most kMaxWalk past `from`).
    Result Walk(std::int64_t from, std::int64_t needed, std::int64_t limit, const BytesFrom& bytesFrom);
    static Result WalkPlain(std::int64_t from, std::int64_t needed, std::int64_t limit, const BytesFrom& bytesFrom);
    void Clear();
    // Control bytes stepped on since the last Clear: the cost of the walks.
    std::int64_t Steps() const { return steps_; }

private:
    struct Mark {
        std::int64_t at;     // a control byte's position
        std::int64_t given;  // bytes the chain gave before it
    };
    struct Chain {
        std::deque<Mark> marks;  // rising positions
        std::int64_t end = 0;    // the position the chain was walked to, its next control byte
        std::int64_t given = 0;  // bytes given before `end`
        std::int64_t used = 0;   // the walk count when last joined
        std::int64_t sinceMark = 0;  // control bytes stepped on past the last mark
    };

    Result WalkChains(std::int64_t from, std::int64_t needed, std::int64_t limit, const BytesFrom& bytesFrom);
    Result Along(Chain& c, std::int64_t at, std::int64_t given, std::int64_t offset, std::int64_t needed,
                 std::int64_t limit, const BytesFrom& bytesFrom);
    Result Join(Chain& c, std::size_t mark, std::int64_t offset, std::int64_t needed, std::int64_t limit,
                const BytesFrom& bytesFrom);

    struct Asked {
        std::int64_t from = 0;
        std::int64_t needed = 0;
        std::int64_t limit = 0;
        Result result;
    };

    Chain chains_[2];
    Asked last_;  // from 0: none yet
    std::int64_t walks_ = 0;
    std::int64_t steps_ = 0;
};

}  // namespace scan
