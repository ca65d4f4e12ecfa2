#pragma once

#include <cstdint>
#include <utility>

namespace korvane {

// L'Ecuyer's combined multiplicative generator (1988): two 32-bit states.
struct Generator {
  std::int32_t s1;
  std::int32_t s2;
  friend bool operator==(const Generator&, const Generator&) = default;
};

Generator seedGenerator(std::int32_t seed);
inline constexpr Generator initialGen{2, 1};  // seedGenerator(1)

// A value in 1..2147483562 and the successor state. Schrage's factorisation
// keeps every product inside 32 bits.
constexpr std::pair<std::int32_t, Generator> stepGenerator(Generator g) {
  std::int32_t k = g.s1 / 53668;
  std::int32_t s1 = 40014 * (g.s1 - k * 53668) - k * 12211;
  if (s1 < 0) s1 += 2147483563;
  k = g.s2 / 52774;
  std::int32_t s2 = 40692 * (g.s2 - k * 52774) - k * 3791;
  if (s2 < 0) s2 += 2147483399;
  std::int32_t z = s1 - s2;
  if (z < 1) z += 2147483562;
  return {z, Generator{s1, s2}};
}

// A value in the closed range [lo, hi] (bounds swapped when lo > hi).
std::pair<std::int64_t, Generator> drawInRange(std::int64_t lo, std::int64_t hi, Generator g);

// drawInRange(lo, hi, g) for one fixed range of fewer than 2147483561 values
// and lo >= 0, the range the search draws portals from thousands of times a
// move: the same values, with the remainder taken by a precomputed reciprocal.
class RangeDraw {
 public:
  RangeDraw(std::int64_t lo, std::int64_t hi)
      : lo_(lo), k_(static_cast<std::uint64_t>(hi - lo) + 1), reciprocal_(~std::uint64_t{0} / k_ + 1) {}

  std::int64_t operator()(Generator& g) const {
    const auto [x, next] = stepGenerator(g);
    g = next;
    // One step: v = x + 2147483561 < 2^32, and v mod k for 32-bit v and k
    // by multiplication (exact for operands below 2^32).
    const auto v = static_cast<std::uint32_t>(static_cast<std::uint64_t>(x) + 2147483561u);
    const std::uint64_t fraction = reciprocal_ * v;
    const auto remainder = static_cast<std::uint64_t>((static_cast<unsigned __int128>(fraction) * k_) >> 64);
    return lo_ + static_cast<std::int64_t>(remainder);
  }

 private:
  std::int64_t lo_;
  std::uint64_t k_;
  std::uint64_t reciprocal_;
};

}  // namespace korvane
