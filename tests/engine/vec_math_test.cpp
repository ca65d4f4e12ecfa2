/*
 * Checks the float helpers: Vec arithmetic, equality, products, angle, Heron area, means and
 * sample variance. Where signed zeros or NaN matter, results are compared by bit pattern rather
 * than by ==, which would call 0.0 and -0.0 equal and NaN unequal to itself.
 */
#include "engine/vec_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace korvane {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Same bits in both components: tells -0.0 from 0.0 and matches NaN with NaN.
void expectSameVec(Vec actual, Vec expected, const std::string& what) {
  EXPECT_EQ(bits(actual.x), bits(expected.x)) << what << " x=" << actual.x;
  EXPECT_EQ(bits(actual.y), bits(expected.y)) << what << " y=" << actual.y;
}

// vecFromInteger(16777217) gives 16777216 because 2^24 + 1 has no float, vecCombine subtracts its
// second argument, and vecSignum passes zeros and NaN through with their sign.
TEST(VecMath, ComponentWiseArithmetic) {
  const struct {
    std::string what;
    Vec actual;
    Vec expected;
  } cases[] = {
      {"sum", Vec{1, 2} + Vec{3, 4}, {4, 6}},
      {"difference", Vec{1, 2} - Vec{3, 5}, {-2, -3}},
      {"component product, not a dot product", Vec{1, 2} * Vec{3, 4}, {3, 8}},
      {"negate", -Vec{1, -0.0f}, {-1, 0.0f}},
      {"abs", vecAbs({-1.5f, -0.0f}), {1.5f, 0.0f}},
      {"signum", vecSignum({-7, 0.25f}), {-1, 1}},
      {"signum keeps signed zeros", vecSignum({-0.0f, 0.0f}), {-0.0f, 0.0f}},
      {"signum of NaN", vecSignum({kNaN, 3}), {kNaN, 1}},
      {"whole number", vecFromInteger(5), {5, 5}},
      {"whole number rounds to single precision", vecFromInteger(16777217), {16777216, 16777216}},
      {"replace", vecReplace({1, 2}, 9), {9, 9}},
      {"map", vecMap([](float c) { return c * 2.0f; }, Vec{1, -3}), {2, -6}},
      {"combine is a - b", vecCombine({5, 7}, {2, 3}), {3, 4}},
  };
  for (const auto& c : cases) expectSameVec(c.actual, c.expected, c.what);
}

// Each component compares with float ==, so -0.0 equals 0.0 and a NaN component makes two vectors
// unequal.
TEST(VecMath, EqualityFollowsFloatEquality) {
  EXPECT_TRUE((Vec{1, 2} == Vec{1, 2}));
  EXPECT_TRUE((Vec{0.0f, 1} == Vec{-0.0f, 1}));
  EXPECT_FALSE((Vec{1, 2} == Vec{1, 3}));
  EXPECT_FALSE((Vec{kNaN, 0} == Vec{kNaN, 0}));
  EXPECT_TRUE((Vec{kNaN, 0} != Vec{kNaN, 0}));
  EXPECT_FALSE((Vec{1, 2} != Vec{1, 2}));
}

TEST(VecMath, ProductsAndLength) {
  EXPECT_EQ(dotProduct({1, 2}, {3, 4}), 11.0f);
  EXPECT_EQ(crossProduct({1, 0}, {0, 1}), 1.0f);
  EXPECT_EQ(crossProduct({0, 1}, {1, 0}), -1.0f);
  EXPECT_EQ(vecNorm({3, 4}), 5.0f);
  EXPECT_EQ(vecNorm({0, 0}), 0.0f);
}

TEST(VecMath, AngleIsSinglePrecisionArcCosine) {
  // For a positive float, the bit patterns read as integers step by one per representable value,
  // so their difference counts units in the last place.
  const float right = vecAngle({1, 0}, {0, 1});
  // acosf(0), the float nearest pi/2; libraries may differ by one unit.
  EXPECT_LE(std::abs(std::int64_t{bits(right)} - std::int64_t{bits(0x1.921fb6p+0f)}), 1) << right;
  EXPECT_EQ(vecAngle({2, 0}, {5, 0}), 0.0f);
  // A zero-length vector gives NaN, not 0.
  EXPECT_TRUE(std::isnan(vecAngle({0, 0}, {1, 0})));
}

TEST(VecMath, HeronArea) {
  const Portal a{"a", {0, 0}}, b{"b", {4, 0}}, c{"c", {0, 3}};
  EXPECT_EQ(triangleArea(a, b, c), 6.0f);
  EXPECT_EQ(triangleArea(c, a, b), 6.0f);

  // Heron's formula on collinear points can round the product under the root slightly below zero
  // and give NaN, so either result passes.
  const float collinear = triangleArea({"p", {0, 0}}, {"q", {1, 1}}, {"r", {2, 2}});
  EXPECT_TRUE(collinear == 0.0f || std::isnan(collinear)) << collinear;

  const PortalGraph g = insertPortals(emptyGraph(), {a, {"far", {100, 100}}, b, c});
  // Ids 1, 3 and 4 are a, b and c, skipping far at id 2.
  EXPECT_EQ(triangleAreaAt(g, 1, 3, 4), 6.0f);
}

TEST(VecMath, SumsAndMeans) {
  // The first argument starts the sum: 1 + 4 + 9 = 14.
  EXPECT_EQ(sumOfSquares(1.0, {2.0, -3.0}), 14.0);
  EXPECT_EQ(sumOfSquares(0.5, {}), 0.5);
  EXPECT_EQ(meanFloat({1, 2}), 1.5f);
  EXPECT_TRUE(std::isnan(meanFloat({})));
  EXPECT_EQ(meanDouble({1, 2, 4}), 7.0 / 3.0);
  // The sum is exact in 64 bits and converted once.
  EXPECT_EQ(meanFloat({16777217, 1}), 8388609.0f);
}

// The variance divides by n - 1. For {1,2,3,4} the mean is 2.5 and the squared deviations sum to
// 5, giving 5/3. The empty case yields a negative zero, which only a bit comparison tells from 0.
TEST(VecMath, SampleVarianceBits) {
  const struct {
    std::vector<std::int64_t> xs;
    float expected;
  } cases[] = {
      {{1, 2, 3, 4}, 5.0f / 3.0f},
      {{2, 2, 2}, 0.0f},
      {{7}, kNaN},  // 0/0
      {{}, -0.0f},  // 0/-1
      {{1, 2, 1}, 1.0f / 3.0f},
      // A single-precision mean would see 16777216 and 16777220 and give 8.
      {{16777217, 16777219}, 2.0f},
  };
  for (const auto& c : cases) {
    const float v = sampleVariance(c.xs);
    // NaN has many bit patterns, so that case is checked only with isnan.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(v)) << c.xs.size() << " values gave " << v;
    else
      EXPECT_EQ(bits(v), bits(c.expected)) << c.xs.size() << " values gave " << v;
  }
}

}  // namespace
}  // namespace korvane
