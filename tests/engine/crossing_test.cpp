#include "engine/crossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct CrossCase {
  std::string what;
  Vec p1, p2, p3, p4;
  bool crosses;
};

const std::vector<CrossCase>& crossCases() {
  static const std::vector<CrossCase> cases = {
      {"diagonals, d = -200", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
      {"diagonals, d = 32", {0, 0}, {4, 4}, {4, 0}, {0, 4}, true},
      {"shared end point, u = 0", {0, 0}, {10, 0}, {10, 0}, {10, 10}, false},
      {"T-junction, u = 0", {0, 0}, {10, 0}, {5, 0}, {5, 5}, false},
      {"T-junction, u = 1", {0, 0}, {10, 0}, {5, -5}, {5, 0}, false},
      {"T-junction on the candidate's end, t = 1", {0, 0}, {5, 0}, {5, -5}, {5, 5}, false},
      {"collinear overlap", {0, 0}, {10, 0}, {5, 0}, {15, 0}, false},
      {"parallel", {0, 0}, {10, 0}, {0, 1}, {10, 1}, false},
      {"lines meet outside the candidate, t = 2.5", {0, 0}, {1, 1}, {5, 0}, {0, 5}, false},
      {"candidate of zero length", {3, 3}, {3, 3}, {0, 10}, {10, 0}, false},
      {"link from a portal to itself", {0, 0}, {10, 10}, {5, 5}, {5, 5}, false},
      {"the candidate itself", {0, 0}, {10, 10}, {0, 0}, {10, 10}, false},
      {"the candidate reversed", {0, 0}, {10, 10}, {10, 10}, {0, 0}, false},
      {"same destination, integer coordinates", {0, 0}, {10, 10}, {10, 0}, {10, 10}, false},
      {"NaN in P1", {kNaN, 0}, {10, 10}, {0, 10}, {10, 0}, false},
      {"NaN in P2", {0, 0}, {10, kNaN}, {0, 10}, {10, 0}, false},
      {"NaN in P3", {0, 0}, {10, 10}, {kNaN, 10}, {10, 0}, false},
      {"NaN in P4", {0, 0}, {10, 10}, {0, 10}, {10, kNaN}, false},
      // Same destination with fractional coordinates: exactly u = t = 1, but
      // each rounded step leaves both just below 1. Contracted (fused
      // multiply-add) arithmetic gives false here, so this row also guards
      // against the compiler fusing the products.
      {"same destination, rounding says crossed", {3.6f, 61.8f}, {81.3f, 5.4f}, {25.3f, 84.9f}, {81.3f, 5.4f}, true},
      {"same destination, rounding says clear", {33.4f, 58.5f}, {13.7f, 23.6f}, {88.3f, 66.3f}, {13.7f, 23.6f}, false},
      {"same destination, rounding says crossed (2)", {91.8f, 40.6f}, {59.5f, 77.0f}, {32.2f, 60.7f}, {59.5f, 77.0f}, true},
  };
  return cases;
}

TEST(SegmentsCross, StrictSinglePrecisionTest) {
  for (const auto& c : crossCases()) {
    EXPECT_EQ(segmentsCross(c.p1, c.p2, c.p3, c.p4), c.crosses) << c.what;
    const std::pair<Portal, Portal> first{{"a", c.p1}, {"b", c.p2}};
    const std::pair<Portal, Portal> second{{"s", c.p3}, {"d", c.p4}};
    EXPECT_EQ(segmentsCross(first, second), c.crosses) << c.what << " (portal pairs)";
  }
}

PortalGraph withPositions(const std::vector<Vec>& positions) {
  std::vector<Portal> portals;
  for (Vec p : positions) portals.push_back({"p", p});
  return insertPortals(emptyGraph(), portals);
}

TEST(CrossesExisting, ScansEveryStoredLink) {
  // 1 and 2 on one diagonal of a square, 3 and 4 on the other, 5 far off.
  const PortalGraph square = withPositions({{0, 0}, {10, 10}, {0, 10}, {10, 0}, {50, 50}});
  EXPECT_FALSE(crossesExisting(square, 1, 2)) << "no links";
  EXPECT_TRUE(crossesExisting(insertLink(square, {3, 4}), 1, 2));
  EXPECT_TRUE(crossesExisting(insertLinks(square, {{3, 5}, {5, 4}, {4, 3}}), 1, 2)) << "crossing link last";
  EXPECT_FALSE(crossesExisting(insertLinks(square, {{3, 5}, {4, 5}}), 1, 2));
  EXPECT_FALSE(crossesExisting(insertLink(square, {1, 2}), 1, 2)) << "the same link";
  EXPECT_FALSE(crossesExisting(insertLink(square, {2, 1}), 1, 2)) << "the reverse link";
  EXPECT_FALSE(crossesExisting(insertLinks(square, {{1, 3}, {3, 2}, {1, 4}, {4, 2}}), 1, 2))
      << "links sharing an end, integer coordinates";
}

TEST(CrossesExisting, SharedDestinationIsDecidedByRounding) {
  // A link into the candidate's target counts as crossed when rounding
  // leaves u and t below 1; with the roles of a and b swapped the shared
  // portal is the candidate's source, a numerator is exactly 0, and it does not.
  const PortalGraph g = insertLink(withPositions({{3.6f, 61.8f}, {81.3f, 5.4f}, {25.3f, 84.9f}}), {3, 2});
  EXPECT_TRUE(crossesExisting(g, 1, 2));
  EXPECT_FALSE(crossesExisting(g, 2, 1));
}

// The test step by step as written: each quotient formed, then compared.
bool literalCross(Vec p1, Vec p2, Vec p3, Vec p4) {
  const float d = (p2.x - p1.x) * (p4.y - p3.y) - (p2.y - p1.y) * (p4.x - p3.x);
  if (d == 0.0f) return false;
  const float u = ((p3.x - p1.x) * (p2.y - p1.y) - (p3.y - p1.y) * (p2.x - p1.x)) / d;
  if (!(0.0f < u && u < 1.0f)) return false;
  const float t = ((p3.x - p1.x) * (p4.y - p3.y) - (p3.y - p1.y) * (p4.x - p3.x)) / d;
  return 0.0f < t && t < 1.0f;
}

// The skipped division, pair by pair: every numerator and divisor from a
// grid of signs, zeros, subnormals, neighbours of 1 and of other values, the
// largest finite values, infinities and NaN. Covers quotients that underflow
// to 0, overflow, come out just below 1, and 0/0, inf/inf.
TEST(SegmentsCross, SkippedDivisionAnswersAsTheDivision) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.0f, inf, std::nanf("")};
  for (float base : {std::numeric_limits<float>::denorm_min(), 3e-45f, std::numeric_limits<float>::min(),
                     0.75f, 1.0f, 1.5f, 3.0f, 1e20f, std::numeric_limits<float>::max()}) {
    values.push_back(std::nextafter(base, 0.0f));
    values.push_back(base);
    values.push_back(std::nextafter(base, inf));
  }
  const std::size_t positives = values.size();
  for (std::size_t i = 0; i < positives; ++i) values.push_back(-values[i]);
  for (float numerator : values) {
    for (float d : values) {
      const float q = numerator / d;
      EXPECT_EQ(detail::quotientInsideUnit(numerator, d), 0.0f < q && q < 1.0f) << numerator << " / " << d;
    }
  }
}

// segmentsCross skips divisions whose outcome is already known; it must
// answer exactly as the literal steps, also for extreme and non-finite values.
TEST(SegmentsCross, AnswersAsTheLiteralSteps) {
  std::mt19937 random(99);
  const std::vector<float> special = {0.0f, -0.0f, 1.0f, -1.0f, 1e-45f, 1e-38f, 3e38f, -3e38f,
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(), std::nanf("")};
  std::uniform_int_distribution<int> small(-8, 8);
  std::uniform_real_distribution<float> wide(-1e4f, 1e4f);
  std::uniform_int_distribution<std::size_t> pickSpecial(0, special.size() - 1);
  std::uniform_int_distribution<int> kind(0, 9);
  const auto coordinate = [&]() -> float {
    const int k = kind(random);
    if (k == 0) return special[pickSpecial(random)];
    if (k < 5) return static_cast<float>(small(random));
    return wide(random);
  };
  int crossings = 0;
  for (int i = 0; i < 400000; ++i) {
    const Vec p1{coordinate(), coordinate()}, p2{coordinate(), coordinate()};
    const Vec p3{coordinate(), coordinate()}, p4{coordinate(), coordinate()};
    const bool expected = literalCross(p1, p2, p3, p4);
    crossings += expected ? 1 : 0;
    ASSERT_EQ(segmentsCross(p1, p2, p3, p4), expected)
        << p1.x << "," << p1.y << " " << p2.x << "," << p2.y << " " << p3.x << "," << p3.y << " "
        << p4.x << "," << p4.y;
  }
  EXPECT_GT(crossings, 10000);
}

}  // namespace
}  // namespace korvane
