#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace korvane {
namespace {

TEST(NumberText, VecExamples) {
  const std::vector<std::pair<Vec, std::string>> cases = {
      {{430, 232}, "(430.0,232.0)"},
      {{12.5f, -3}, "(12.5,-3.0)"},
      {{0.5f, -0.0f}, "(0.5,-0.0)"},
      {{0.01f, 10000000}, "(1.0e-2,1.0e7)"},
      {{9999999, 12345678}, "(9999999.0,1.2345678e7)"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(vecToText(v), text);
}

TEST(NumberText, FloatLayout) {
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<float, std::string>> cases = {
      {0.0f, "0.0"},           {-0.0f, "-0.0"},        {0.05f, "5.0e-2"},
      {20000000.0f, "2.0e7"},  {0.1f, "0.1"},          {0.099999994f, "9.9999994e-2"},
      {1.0f, "1.0"},           {7.5f, "7.5"},          {100.0f, "100.0"},
      {123456.7f, "123456.7"}, {1.0e-45f, "1.0e-45"},  {3.4028235e38f, "3.4028235e38"},
      {inf, "Infinity"},       {-inf, "-Infinity"},    {std::nanf(""), "NaN"},
      {-std::nanf(""), "NaN"}, {1.17549435e-38f, "1.1754944e-38"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(floatText(x), text) << x;
}

TEST(NumberText, DoubleLayout) {
  const std::vector<std::pair<double, std::string>> cases = {
      {187.0 / 313.0, "0.597444089456869"},
      {1311.0 / 2189.0, "0.5989036089538602"},
      {1.0, "1.0"},
      {0.01, "1.0e-2"},
      {1e7, "1.0e7"},
      {std::nan(""), "NaN"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(doubleText(x), text) << x;
}

// Both last digits qualify and lie equally far from x: the larger one is
// written, where round-half-even printing would take the even one.
TEST(NumberText, TieOfTwoLastDigitsTakesTheLarger) {
  const std::vector<std::pair<float, std::string>> cases = {
      {1.28515625f, "1.2851563"},
      {0.486328125f, "0.48632813"},
      {16.6640625f, "16.664063"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(floatText(x), text) << x;
}

// Around 2^24 the spacing of floats changes from 1 to 2; the interval below
// 2^24 is half as wide as the one above.
TEST(NumberText, AroundAPowerOfTwo) {
  EXPECT_EQ(floatText(16777218.0f), "1.6777218e7");
  EXPECT_EQ(floatText(16777216.0f), "1.6777216e7");
  EXPECT_EQ(floatText(16777215.0f), "1.6777215e7");
}

// Every finite float's text reads back to the same bits.
TEST(NumberText, ReadsBackToTheSameBits) {
  std::mt19937 random(12345);
  for (int i = 0; i < 100000; ++i) {
    const auto bits = static_cast<std::uint32_t>(random());
    const float x = std::bit_cast<float>(bits);
    if (!std::isfinite(x)) continue;
    const std::string text = floatText(x);
    float back = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(error, std::errc()) << text;
    ASSERT_EQ(end, text.data() + text.size()) << text;
    ASSERT_EQ(std::bit_cast<std::uint32_t>(back), bits) << text;
  }
}

}  // namespace
}  // namespace korvane
