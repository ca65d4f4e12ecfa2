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

// A value in 1..2147483562 and the successor state.
std::pair<std::int32_t, Generator> stepGenerator(Generator g);
// A value in the closed range [lo, hi] (bounds swapped when lo > hi).
std::pair<std::int64_t, Generator> drawInRange(std::int64_t lo, std::int64_t hi, Generator g);

}  // namespace korvane
