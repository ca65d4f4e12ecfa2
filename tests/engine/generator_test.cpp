/*
 * Tests the two-component generator: seeding from a 32-bit value, single steps with their output
 * and state ranges, draws from an inclusive 64-bit range, and a precomputed RangeDraw that must
 * give drawInRange's results. Every test starts from initialGen, so its expected values follow one
 * fixed path of states. Each call returns a new state beside its value, and that state must be
 * passed into the next call.
 */
#include "engine/generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/engine/search_helpers.h"

namespace korvane {
namespace {

using testing::advanced;

// Draws count values from initialGen, passing each returned state into the next draw, so the nth
// value depends on every draw before it.
std::vector<std::int64_t> draws(std::int64_t lo, std::int64_t hi, int count) {
  std::vector<std::int64_t> out;
  Generator g = initialGen;
  for (int i = 0; i < count; ++i) {
    const auto [value, next] = drawInRange(lo, hi, g);
    out.push_back(value);
    g = next;
  }
  return out;
}

TEST(Generator, SeedOneIsInitialGen) {
  EXPECT_EQ(seedGenerator(1), (Generator{2, 1}));
  EXPECT_EQ(seedGenerator(1), initialGen);
}

TEST(Generator, SeedingClearsTheSignBitAndWrapsTheFirstModulus) {
  struct Case {
    std::int32_t seed;
    Generator state;
  };
  // The expectations fit s1 = seed mod 2147483562 + 1 and s2 = quotient + 1 after the sign bit is
  // cleared: 2147483647 gives 85 + 1 = 86 and 1 + 1 = 2, and the most negative value clears to 0,
  // giving {1, 1}.
  const std::vector<Case> cases = {
      {0, {1, 1}},
      {2147483561, {2147483562, 1}},
      {2147483562, {1, 2}},
      {2147483647, {86, 2}},
      // -1 has every bit set: clearing the sign leaves 2^31 - 1, not 1.
      {-1, {86, 2}},
      {std::numeric_limits<std::int32_t>::min(), {1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(seedGenerator(c.seed), c.state) << c.seed;
}

TEST(Generator, FirstStepsFromInitialGen) {
  const std::vector<std::int32_t> expected = {39336, 1546401527, 589365266, 1155179568,
                                              811587659};
  Generator g = initialGen;
  for (std::int32_t value : expected) {
    const auto [x, next] = stepGenerator(g);
    EXPECT_EQ(x, value);
    g = next;
  }
  // One step from {2, 1} also has to leave the state at {80028, 40692}, not only yield 39336.
  EXPECT_EQ(stepGenerator(initialGen).second, (Generator{80028, 40692}));
}

TEST(Generator, StepsStayInsideTheirRanges) {
  // States next to both moduli exercise the wrap-around of each component.
  const std::vector<Generator> starts = {
      {1, 1}, {2147483562, 2147483398}, {53667, 52773}, {53668, 52774}};
  // g is a copy, so each start runs its own 1000 steps.
  for (Generator g : starts) {
    for (int i = 0; i < 1000; ++i) {
      const auto [x, next] = stepGenerator(g);
      // ASSERT ends the test at the first value out of range, rather than reporting up to 1000
      // failures.
      ASSERT_GE(x, 1);
      ASSERT_LE(x, 2147483562);
      ASSERT_GE(next.s1, 1);
      ASSERT_LE(next.s1, 2147483562);
      ASSERT_GE(next.s2, 1);
      ASSERT_LE(next.s2, 2147483398);
      g = next;
    }
  }
}

TEST(DrawInRange, SequencesFromInitialGen) {
  struct Case {
    std::int64_t lo, hi;
    std::vector<std::int64_t> values;
  };
  const std::vector<Case> cases = {
      {1, 10, {8, 9, 8, 10, 1, 10, 7, 8}},
      {1, 2, {2, 1, 2, 2, 1, 2, 1, 2}},
      {1, 3, {3, 2, 2, 3, 2, 2, 3, 2}},
      {1, 100, {98, 89, 28, 30, 21, 90, 77, 98}},
      // Reversed bounds draw from 0..1 instead of failing.
      {1, 0, {1, 0, 1, 1, 0}},
      {0, 1, {1, 0, 1, 1, 0}},
      {5, 5, {5, 5, 5}},
  };
  for (const Case& c : cases) {
    // The bounds are streamed with the failure so that a mismatch names its range.
    EXPECT_EQ(draws(c.lo, c.hi, int(c.values.size())), c.values) << c.lo << ".." << c.hi;
  }
}

TEST(DrawInRange, NumberOfStepsGrowsWithTheRange) {
  // The widths just below and at 2147483561 values, then the full 64-bit
  // range, which needs three steps and a 128-bit accumulator.
  struct Case {
    std::int64_t lo, hi;
    std::int64_t value;
    int steps;
  };
  const std::int64_t min = std::numeric_limits<std::int64_t>::min();
  const std::int64_t max = std::numeric_limits<std::int64_t>::max();
  const std::vector<Case> cases = {
      // One step: (39336 + 2147483561) mod 2147483560.
      {0, 2147483559, 39337, 1},
      // Two steps: the first step's term is a multiple of the range width.
      {0, 2147483560, 1546401527, 2},
      {0, std::int64_t{2147483561} * 2147483561 - 1, 3320871858527162913, 3},
      {min, max, 7917908265643496962, 3},
      {max, min, 7917908265643496962, 3},
  };
  for (const Case& c : cases) {
    const auto [value, next] = drawInRange(c.lo, c.hi, initialGen);
    EXPECT_EQ(value, c.value) << c.lo << ".." << c.hi;
    // Comparing the returned state with initialGen advanced by steps checks how many generator
    // steps the draw used, not only the value it gave.
    EXPECT_EQ(next, advanced(initialGen, c.steps)) << c.lo << ".." << c.hi;
  }
}

// The search's fixed-range draw gives drawInRange's values, state for state.
TEST(Generator, RangeDrawAgreesWithDrawInRange) {
  // Both ends of each range are inclusive, so {1, 1} can only give 1, and {1, 2147483560} is the
  // widest range listed here.
  const std::vector<std::pair<std::int64_t, std::int64_t>> ranges = {
      {1, 1}, {1, 2}, {1, 3}, {1, 10}, {1, 100}, {1, 1000}, {0, 65535}, {5, 2147483559}, {1, 2147483560}};
  for (const auto& [lo, hi] : ranges) {
    // The draw object is built once per range and then reused for all 20000 draws.
    const RangeDraw draw(lo, hi);
    Generator fast = initialGen;
    Generator plain = initialGen;
    for (int i = 0; i < 20000; ++i) {
      const auto [value, next] = drawInRange(lo, hi, plain);
      plain = next;
      // draw(fast) has to advance fast itself, because the next line compares fast with the state
      // that drawInRange returned.
      ASSERT_EQ(draw(fast), value) << lo << ".." << hi << " draw " << i;
      ASSERT_EQ(fast, plain);
    }
  }
}

}  // namespace
}  // namespace korvane
