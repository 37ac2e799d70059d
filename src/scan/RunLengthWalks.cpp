#include "scan/RunLengthWalks.h"

#include <algorithm>

namespace scan {
namespace {

constexpr std::uint8_t kRunFlag = 0xC0;

std::int64_t Gives(std::uint8_t b) { return b >= kRunFlag ? b - kRunFlag : 1; }
std::int64_t Step(std::uint8_t b) { return b >= kRunFlag ? 2 : 1; }

}  // namespace

RunLengthWalks::Result RunLengthWalks::WalkPlain(std::int64_t from, std::int64_t needed, std::int64_t limit,
                                                 const std::function<std::uint8_t(std::int64_t)>& byteAt) {
    limit = std::min(limit, from + kMaxWalk);
    std::int64_t at = from;
    std::int64_t given = 0;
    while (given < needed && at < limit) {
        const std::uint8_t b = byteAt(at);
        given += Gives(b);
        at += Step(b);
    }
    return {at, given};
}

RunLengthWalks::Result RunLengthWalks::Walk(std::int64_t from, std::int64_t needed, std::int64_t limit,
                                            const std::function<std::uint8_t(std::int64_t)>& byteAt) {
    limit = std::min(limit, from + kMaxWalk);
    if (last_.from == from && last_.needed == needed && last_.limit == limit) return last_.result;
    const Result result = WalkChains(from, needed, limit, byteAt);
    last_ = {from, needed, limit, result};
    return result;
}

RunLengthWalks::Result RunLengthWalks::WalkChains(std::int64_t from, std::int64_t needed, std::int64_t limit,
                                                  const std::function<std::uint8_t(std::int64_t)>& byteAt) {
    ++walks_;
    for (Chain& c : chains_) {
        while (!c.marks.empty() && c.marks.front().at < from) c.marks.pop_front();
    }
    Chain own;  // this walk's chain, kept when it meets neither
    std::size_t next[2] = {0, 0};
    std::int64_t at = from;
    std::int64_t given = 0;
    while (given < needed && at < limit) {
        for (std::size_t k = 0; k < 2; ++k) {
            Chain& c = chains_[k];
            if (c.end == 0) continue;
            if (at == c.end) return Along(c, at, c.given, given - c.given, needed, limit, byteAt);
            std::size_t& i = next[k];
            while (i < c.marks.size() && c.marks[i].at < at) ++i;
            if (i < c.marks.size() && c.marks[i].at == at) return Join(c, i, given - c.marks[i].given, needed, limit, byteAt);
        }
        if (own.sinceMark++ % kMarkEvery == 0) own.marks.push_back({at, given});
        const std::uint8_t b = byteAt(at);
        ++steps_;
        given += Gives(b);
        at += Step(b);
    }
    own.end = at;
    own.given = given;
    own.used = walks_;
    Chain& replaced = chains_[0].used <= chains_[1].used ? chains_[0] : chains_[1];
    replaced = std::move(own);
    return {at, given};
}

// The walk met chain `c` at its mark `mark`, having given `offset` bytes more than the chain had
// there: to the last mark before its count is reached or its limit, then on byte by byte.
RunLengthWalks::Result RunLengthWalks::Join(Chain& c, std::size_t mark, std::int64_t offset, std::int64_t needed,
                                            std::int64_t limit,
                                            const std::function<std::uint8_t(std::int64_t)>& byteAt) {
    const std::int64_t target = needed - offset;  // the chain's count where the walk has its own
    const auto first = c.marks.begin() + static_cast<std::ptrdiff_t>(mark);
    const auto byCount = std::lower_bound(first, c.marks.end(), target,
                                          [](const Mark& m, std::int64_t t) { return m.given < t; });
    const auto byLimit = std::lower_bound(first, c.marks.end(), limit,
                                          [](const Mark& m, std::int64_t l) { return m.at < l; });
    const Mark& from = *(std::min(byCount, byLimit) - 1);  // `first` itself lies before both
    return Along(c, from.at, from.given, offset, needed, limit, byteAt);
}

// On along chain `c` from its control byte at `at`, where it had given `given`; extends the chain
// past its end.
RunLengthWalks::Result RunLengthWalks::Along(Chain& c, std::int64_t at, std::int64_t given, std::int64_t offset,
                                             std::int64_t needed, std::int64_t limit,
                                             const std::function<std::uint8_t(std::int64_t)>& byteAt) {
    c.used = walks_;
    while (given + offset < needed && at < limit) {
        const bool extends = at == c.end;
        if (extends && c.sinceMark++ % kMarkEvery == 0) c.marks.push_back({at, given});
        const std::uint8_t b = byteAt(at);
        ++steps_;
        given += Gives(b);
        at += Step(b);
        if (extends) {
            c.end = at;
            c.given = given;
        }
    }
    return {at, given + offset};
}

void RunLengthWalks::Clear() {
    for (Chain& c : chains_) c = Chain{};
    last_ = {};
    walks_ = 0;
    steps_ = 0;
}

}  // namespace scan
