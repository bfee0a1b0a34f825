#pragma once

#include <bit>
#include <cstdint>

// A player's rank is how many players stand above: every board keeps, beside its scores, how many of
// them fall in each bucket of scores, so a rank is a sum over the buckets above plus a count within
// the player's own bucket, however far down the player stands. A bucket is a power of two cut into
// 256 slices (a slice is under half a percent of the score), so a bucket never holds more than a
// thin layer of the board, and the order of the buckets is the order of their scores.
inline constexpr int kSlicesPerDoubling = 256;

// The bucket of a score of 1 or more.
constexpr int BucketOf(std::int64_t score) {
    const auto value = static_cast<std::uint64_t>(score);
    const int doubling = 63 - std::countl_zero(value);
    // The eight bits after the leading one; fewer for small scores, which fill their doubling alone.
    const int slice = doubling >= 8 ? static_cast<int>((value >> (doubling - 8)) & 0xFF)
                                    : static_cast<int>((value << (8 - doubling)) & 0xFF);
    return doubling * kSlicesPerDoubling + slice;
}

// The lowest score whose bucket is above `bucket`: every score of `bucket` is below it. Past the
// last bucket it reads as the largest score.
constexpr std::int64_t NextBucketStart(int bucket) {
    const int next = bucket + 1;
    const int doubling = next / kSlicesPerDoubling, slice = next % kSlicesPerDoubling;
    if (doubling >= 63) return INT64_MAX;
    // A small doubling has fewer scores than slices: its slice starts at the first score in it,
    // which may be the next doubling's first.
    const std::uint64_t offset = doubling >= 8 ? std::uint64_t(slice) << (doubling - 8)
                                               : (std::uint64_t(slice) + (1u << (8 - doubling)) - 1) >> (8 - doubling);
    return static_cast<std::int64_t>((std::uint64_t{1} << doubling) + offset);
}
