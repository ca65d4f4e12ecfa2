#include "engine/generator.h"

namespace korvane {
namespace {

constexpr std::int32_t kModulus1 = 2147483563;
constexpr std::int32_t kModulus2 = 2147483399;
// The width of one step's output range; a draw takes one step per such width.
constexpr unsigned __int128 kStepRange = 2147483561;

// Enough steps that the accumulated value spans a range of k values.
int stepsFor(unsigned __int128 k) {
  int steps = 1;
  while (k >= kStepRange) {
    k /= kStepRange;
    ++steps;
  }
  return steps;
}

}  // namespace

Generator seedGenerator(std::int32_t seed) {
  // The sign bit is cleared, not negated: seed -1 and seed 2^31 - 1 agree.
  const std::int32_t s = seed & 0x7fffffff;
  const std::int32_t q = s / (kModulus1 - 1);
  const std::int32_t r = s % (kModulus1 - 1);
  return Generator{r + 1, q % (kModulus2 - 1) + 1};
}

std::pair<std::int64_t, Generator> drawInRange(std::int64_t lo, std::int64_t hi, Generator g) {
  if (lo > hi) std::swap(lo, hi);
  // 128 bits hold k up to 2^64 and v up to kStepRange^4 (three steps at most).
  const unsigned __int128 k =
      static_cast<unsigned __int128>(static_cast<__int128>(hi) - static_cast<__int128>(lo)) + 1;
  // v starts at 1, not 0, so every draw carries a leading kStepRange^m term.
  unsigned __int128 v = 1;
  for (int i = stepsFor(k); i > 0; --i) {
    const auto [x, next] = stepGenerator(g);
    v = static_cast<unsigned __int128>(x) + v * kStepRange;
    g = next;
  }
  const __int128 value = static_cast<__int128>(lo) + static_cast<__int128>(v % k);
  return {static_cast<std::int64_t>(value), g};
}

}  // namespace korvane
