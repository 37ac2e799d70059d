#include "scan/RunLengthWalks.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace scan {
namespace {

constexpr std::uint8_t kRunFlag = 0xC0;
constexpr std::uint64_t kTopBits = 0x8080808080808080u;
constexpr std::int64_t kNoCap = std::numeric_limits<std::int64_t>::max();

// Where a walk stands: its next control byte, and the bytes given before it.
struct Place {
    std::int64_t at;
    std::int64_t given;
};

// Steps on from `p` while it has given fewer than `needed` bytes, stands before `stop` and has
// stepped on fewer than `most` control bytes, a piece of the stream at a time; returns how many
// it stepped on. A run's control byte at a piece's end steps into the next piece unread.
std::int64_t StepOn(Place& p, std::int64_t needed, std::int64_t stop, std::int64_t most,
                    const RunLengthWalks::BytesFrom& bytesFrom) {
    std::int64_t steps = 0;
    while (p.given < needed && p.at < stop && steps < most) {
        const base::ByteView piece = bytesFrom(p.at);
        if (piece.empty()) {  // read as a zero byte
            ++p.at;
            ++p.given;
            ++steps;
            continue;
        }
        const auto n =
            static_cast<std::size_t>(std::min<std::int64_t>(stop - p.at, static_cast<std::int64_t>(piece.size())));
        const std::uint8_t* bytes = piece.data();
        std::size_t i = 0;
        std::int64_t given = p.given;
        std::int64_t s = steps;
        while (i < n && given < needed && s < most) {
            if (n - i >= 8 && needed - given >= 8 && most - s >= 8) {
                std::uint64_t eight;
                std::memcpy(&eight, bytes + i, 8);
                // Eight literals: no byte among them has both top bits set.
                if ((eight & (eight << 1) & kTopBits) == 0) {
                    i += 8;
                    given += 8;
                    s += 8;
                    continue;
                }
            }
            const std::uint8_t b = bytes[i];
            const bool run = b >= kRunFlag;
            given += run ? b - kRunFlag : 1;
            i += run ? 2 : 1;
            ++s;
        }
        p.at += static_cast<std::int64_t>(i);
        p.given = given;
        steps = s;
    }
    return steps;
}

}  // namespace

RunLengthWalks::Result RunLengthWalks::WalkPlain(std::int64_t from, std::int64_t needed, std::int64_t limit,
                                                 const BytesFrom& bytesFrom) {
    limit = std::min(limit, from + kMaxWalk);
    Place p{from, 0};
    StepOn(p, needed, limit, kNoCap, bytesFrom);
    return {p.at, p.given};
}

RunLengthWalks::Result RunLengthWalks::Walk(std::int64_t from, std::int64_t needed, std::int64_t limit,
                                            const BytesFrom& bytesFrom) {
    limit = std::min(limit, from + kMaxWalk);
    if (last_.from == from && last_.needed == needed && last_.limit == limit) return last_.result;
    const Result result = WalkChains(from, needed, limit, bytesFrom);
    last_ = {from, needed, limit, result};
    return result;
}

// Between the places where it may meet a chain (a mark, a chain's end) or marks its own chain, the
// walk steps on without a look at the chains.
RunLengthWalks::Result RunLengthWalks::WalkChains(std::int64_t from, std::int64_t needed, std::int64_t limit,
                                                  const BytesFrom& bytesFrom) {
    ++walks_;
    for (Chain& c : chains_) {
        while (!c.marks.empty() && c.marks.front().at < from) c.marks.pop_front();
    }
    Chain own;  // this walk's chain, kept when it meets neither
    std::size_t next[2] = {0, 0};
    Place p{from, 0};
    while (p.given < needed && p.at < limit) {
        std::int64_t stop = limit;
        for (std::size_t k = 0; k < 2; ++k) {
            Chain& c = chains_[k];
            if (c.end == 0) continue;
            if (p.at == c.end) return Along(c, p.at, c.given, p.given - c.given, needed, limit, bytesFrom);
            std::size_t& i = next[k];
            while (i < c.marks.size() && c.marks[i].at < p.at) ++i;
            if (i < c.marks.size() && c.marks[i].at == p.at) {
                return Join(c, i, p.given - c.marks[i].given, needed, limit, bytesFrom);
            }
            if (i < c.marks.size()) stop = std::min(stop, c.marks[i].at);
            if (c.end > p.at) stop = std::min(stop, c.end);
        }
        if (own.sinceMark % kMarkEvery == 0) own.marks.push_back({p.at, p.given});
        const std::int64_t steps = StepOn(p, needed, stop, kMarkEvery - own.sinceMark % kMarkEvery, bytesFrom);
        own.sinceMark += steps;
        steps_ += steps;
    }
    own.end = p.at;
    own.given = p.given;
    own.used = walks_;
    Chain& replaced = chains_[0].used <= chains_[1].used ? chains_[0] : chains_[1];
    replaced = std::move(own);
    return {p.at, p.given};
}

// The walk met chain `c` at its mark `mark`, having given `offset` bytes more than the chain had
// there: to the chain's end when the walk gets there, else to the last mark before its count is
// reached or its limit; then on byte by byte.
RunLengthWalks::Result RunLengthWalks::Join(Chain& c, std::size_t mark, std::int64_t offset, std::int64_t needed,
                                            std::int64_t limit, const BytesFrom& bytesFrom) {
    const std::int64_t target = needed - offset;  // the chain's count where the walk has its own
    // Every control byte before the chain's end lies before the limit, and the chain has given
    // less than the walk needs there.
    if (c.given < target && c.end <= limit) return Along(c, c.end, c.given, offset, needed, limit, bytesFrom);
    const auto first = c.marks.begin() + static_cast<std::ptrdiff_t>(mark);
    const auto byCount = std::lower_bound(first, c.marks.end(), target,
                                          [](const Mark& m, std::int64_t t) { return m.given < t; });
    const auto byLimit = std::lower_bound(first, c.marks.end(), limit,
                                          [](const Mark& m, std::int64_t l) { return m.at < l; });
    const Mark& from = *(std::min(byCount, byLimit) - 1);  // `first` itself lies before both
    return Along(c, from.at, from.given, offset, needed, limit, bytesFrom);
}

// On along chain `c` from its control byte at `at`, where it had given `given`; extends the chain
// past its end.
RunLengthWalks::Result RunLengthWalks::Along(Chain& c, std::int64_t at, std::int64_t given, std::int64_t offset,
                                             std::int64_t needed, std::int64_t limit, const BytesFrom& bytesFrom) {
    c.used = walks_;
    const std::int64_t target = needed - offset;  // the chain's count where the walk has its own
    Place p{at, given};
    steps_ += StepOn(p, target, std::min(limit, c.end), kNoCap, bytesFrom);  // what the chain holds
    if (p.at != c.end) {  // the count or the limit reached first
        steps_ += StepOn(p, target, limit, kNoCap, bytesFrom);
        return {p.at, p.given + offset};
    }
    while (p.given < target && p.at < limit) {
        if (c.sinceMark % kMarkEvery == 0) c.marks.push_back({p.at, p.given});
        const std::int64_t steps = StepOn(p, target, limit, kMarkEvery - c.sinceMark % kMarkEvery, bytesFrom);
        c.sinceMark += steps;
        steps_ += steps;
        c.end = p.at;
        c.given = p.given;
    }
    return {p.at, p.given + offset};
}

void RunLengthWalks::Clear() {
    for (Chain& c : chains_) c = Chain{};
    last_ = {};
    walks_ = 0;
    steps_ = 0;
}

}  // namespace scan
