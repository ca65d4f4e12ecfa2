/*
 * Tests how coordinate pairs and node identifiers are read from text. readsAs() parses a position
 * and compares each float bit for bit, and prints both pairs through floatText when they differ.
 * Fixed tables pin down the accepted syntax and the rounding. Seeded random runs then compare the
 * reader against std::from_chars, exact 64-bit conversion, std::strtof and the writer vecToText,
 * so any failure repeats on the next run.
 */
#include "files/codec/number_syntax.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/number_text.h"

namespace korvane {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kMax = std::numeric_limits<float>::max();

::testing::AssertionResult readsAs(const std::string& text, float x, float y) {
  const std::optional<Vec> v = readPosition(text);
  if (!v) return ::testing::AssertionFailure() << "\"" << text << "\" is unreadable";
  const auto same = [](float a, float b) {
    // Bit patterns are compared instead of using ==, so the sign of zero counts: (-0,0) must read
    // as -0.0f, then +0.0f. Any NaN matches any NaN, whatever its payload.
    return std::isnan(a) ? std::isnan(b) : std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
  };
  if (same(v->x, x) && same(v->y, y)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" reads as (" << floatText(v->x) << ","
                                       << floatText(v->y) << "), not (" << floatText(x) << ","
                                       << floatText(y) << ")";
}

TEST(PositionSyntax, ReadableTexts) {
  struct Case {
    std::string text;
    float x, y;
  };
  // From these cases: parentheses may nest around the pair and around each number, and spaces
  // (some outside ASCII too) may stand between tokens, even between a minus and its digits. The 0x
  // and 0o prefixes work in either case, leading zeros are allowed, and NaN and Infinity are
  // spelled exactly so.
  const std::vector<Case> cases = {
      {"(12.0,7.5)", 12, 7.5f},
      {"(12,7.5)", 12, 7.5f},
      {"( 12 , 7.5 )", 12, 7.5f},
      {"((12.0,7.5))", 12, 7.5f},
      {"(1.2e1,7.5)", 12, 7.5f},
      {"(-3,4)", -3, 4},
      {"(5.0e-2,2.0e7)", 0.05f, 2.0e7f},
      {"((12),(7.5))", 12, 7.5f},
      {"(((12)),7.5)", 12, 7.5f},
      {" ( ( - 12 ) , - 7.5 ) ", -12, -7.5f},
      {"\t(1,2)\r", 1, 2},
      {"\xC2\xA0(1,\xE3\x80\x80 2)\xE2\x80\x8A", 1, 2},  // no-break, ideographic, hair space
      {"(1E+2,1e-0)", 100, 1},
      {"(0x1F,0o17)", 31, 15},
      {"(0XfF,0O7)", 255, 7},
      {"(007,0x0000000000000000000000000000000000001)", 7, 1},
      {"(NaN,Infinity)", std::nanf(""), kInf},
      {"(-Infinity,- NaN)", -kInf, std::nanf("")},
      {"(-0,0)", -0.0f, 0.0f},
      {"(-0.0,0e99999999999999999999999)", -0.0f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_TRUE(readsAs(c.text, c.x, c.y));
}

TEST(PositionSyntax, UnreadableTexts) {
  // These fix the edges of the syntax. A dot needs digits on both sides, a plus sign and
  // lower-case nan or inf are refused, a minus may not stand before a parenthesis, and nothing may
  // follow the pair's closing parenthesis.
  const std::vector<std::string> cases = {
      "(12.,7.5)", "(+1,2)",    "(1,2",      "1,2",       "(1,2))",  "((1,2)",   "(1;2)",
      "(1,2,3)",   "(1,5,2)",   "(1 2)",     "(1,2)x",    "(12,5e)", "(1.5e,2)", "(1.5e+,2)",
      "(0x,1)",    "(0o8,1)",   "(nan,1)",   "(inf,1)",   "(-(1),2)", "(--1,2)", "(1,2)(3,4)",
      "(.5,2)",    "(1,2)\"",   "",          "()",        "(,)",     "(1,,2)",   "(1,2),",
      "(1e5.5,2)", "((1)),2)",  "(NaNx,1)",  "(1_0,2)",   "(1,2)\x85", "(\xEF\xBC\x91,2)",
  };
  for (const std::string& text : cases) EXPECT_FALSE(readPosition(text)) << '"' << text << '"';
}

TEST(PositionSyntax, RoundsTheExactValueToNearestTiesToEven) {
  // Sixty zeros put the deciding digit far past any short prefix of the digits.
  const std::string manyZeros(60, '0');
  struct Case {
    std::string number;
    float value;
  };
  // Above 2^24 floats lie 2 apart. So 16777217 falls between 16777216 and 16777218 and goes to
  // 16777216, whose last significand bit is 0. 0x1000001 and 0o100000001 are the same value, 2^24
  // + 1.
  const std::vector<Case> cases = {
      // 2^24 + 1 and 2^24 + 3 lie halfway between floats: ties go to the even one.
      {"16777217", 16777216.0f},
      {"16777219", 16777220.0f},
      {"0x1000001", 16777216.0f},
      {"0x1000003", 16777220.0f},
      {"0o100000001", 16777216.0f},
      {"16777217." + manyZeros, 16777216.0f},
      // A digit far beyond the halfway point still decides.
      {"16777217." + manyZeros + "1", 16777218.0f},
      {"0x" + manyZeros + "1000001" + std::string(20, '0') + "1", std::ldexp(16777218.0f, 84)},
      {"0x1000001" + std::string(20, '0'), std::ldexp(16777216.0f, 80)},
      // The largest float, the overflow threshold (a tie that goes to infinity), beyond.
      {"3.4028235e38", kMax},
      {"0xffffff7fffffffffffffffffffffffff", kMax},
      {"0xffffff80000000000000000000000000", kInf},
      {"0x100000000000000000000000000000000", kInf},
      {"1" + manyZeros + manyZeros, kInf},
      {"1e39", kInf},
      {"1e9999999999999999999999999999", kInf},
      // The least float, and below half of it.
      {"1.4e-45", std::numeric_limits<float>::denorm_min()},
      {"7.1e-46", std::numeric_limits<float>::denorm_min()},
      {"7e-46", 0.0f},
      {"0." + manyZeros + "1e9999999999999999999999999999", kInf},
      {"1" + manyZeros + "e-9999999999999999999999999999", 0.0f},
      {"0.1", 0.1f},
      {"0o1" + std::string(43, '7'), kInf},
  };
  // Each number is read as x and, negated, as y, so both coordinates and both signs go through the
  // same rounding. Negating a float expectation is exact, for zero and infinity too.
  for (const Case& c : cases) {
    EXPECT_TRUE(readsAs("(" + c.number + ",0)", c.value, 0.0f));
    EXPECT_TRUE(readsAs("(0,-" + c.number + ")", 0.0f, -c.value));
  }
}

// Random decimal texts against an independent correctly rounded reader.
TEST(PositionSyntax, DecimalsAgreeWithFromChars) {
  // A fixed seed makes the 20000 texts the same on every run.
  std::mt19937 random(7);
  const auto digits = [&](int most) {
    std::string s(1 + random() % most, '0');
    for (char& c : s) c = static_cast<char>('0' + random() % 10);
    return s;
  };
  // Texts have 1 to 30 integer digits, an optional fraction of 1 to 30 digits, and an optional
  // exponent from 0 to 89 of either sign.
  for (int i = 0; i < 20000; ++i) {
    std::string text = digits(30);
    if (random() % 2) text += "." + digits(30);
    if (random() % 2) text += (random() % 2 ? "e-" : "e") + std::to_string(random() % 90);
    float expected = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
    if (error != std::errc() || end != text.data() + text.size()) continue;  // out of range
    EXPECT_TRUE(readsAs("(" + text + ",0)", expected, 0.0f));
  }
}

// Random hexadecimal and octal texts against the exact conversion of a
// 64-bit integer and against the C library's hexadecimal reader.
TEST(PositionSyntax, RadixNumbersRoundCorrectly) {
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    // Shifting right by a random count spreads values over every magnitude below 2^64. Converting
    // the integer to float gives the float each spelling must read as.
    const std::uint64_t value = random() >> (random() % 64);
    // 32 bytes hold "0x" and 16 hex digits, or "0o" and the 22 octal digits of a 64-bit value,
    // with the terminator.
    char hex[32];
    char oct[32];
    std::snprintf(hex, sizeof hex, "0x%llx", static_cast<unsigned long long>(value));
    std::snprintf(oct, sizeof oct, "0o%llo", static_cast<unsigned long long>(value));
    EXPECT_TRUE(readsAs(std::string("(") + hex + "," + oct + ")", static_cast<float>(value),
                        static_cast<float>(value)));
  }
  for (int i = 0; i < 5000; ++i) {
    std::string hex = "0x";
    // Up to 40 hex digits reach 160 bits, past the float range, so strtof's infinity on overflow
    // is compared as well.
    const int length = 1 + static_cast<int>(random() % 40);
    for (int d = 0; d < length; ++d) hex += "0123456789abcdef"[random() % 16];
    EXPECT_TRUE(readsAs("(" + hex + ",0)", std::strtof(hex.c_str(), nullptr), 0.0f));
  }
}

// Every float's own text reads back as the same float.
TEST(PositionSyntax, EveryWrittenNumberReadsBack) {
  std::mt19937 random(3);
  for (int i = 0; i < 5000; ++i) {
    // Random bit patterns include subnormals, infinities and NaNs. Every one must come back from
    // its own text bit for bit, except that a NaN only has to stay a NaN.
    const Vec v{std::bit_cast<float>(static_cast<std::uint32_t>(random())),
                std::bit_cast<float>(static_cast<std::uint32_t>(random()))};
    EXPECT_TRUE(readsAs(vecToText(v), v.x, v.y));
  }
}

TEST(IntegerSyntax, Identifiers) {
  // Values beyond NodeId's range read as the nearest limit instead of failing, in decimal and in
  // hex, and -0 reads as 0.
  constexpr NodeId kLargest = std::numeric_limits<NodeId>::max();
  const std::vector<std::pair<std::string, NodeId>> readable = {
      {"5", 5},         {"(5)", 5},         {"((5))", 5},      {"-3", -3},
      {"(-3)", -3},     {"0x1F", 31},       {"0X1f", 31},      {"0o17", 15},
      {"0O17", 15},     {"007", 7},         {"0", 0},          {"-0", 0},
      {"99999999999999999999999", kLargest}, {"0x8000000000000000", kLargest},
      {"-99999999999999999999999", std::numeric_limits<NodeId>::min()},
  };
  for (const auto& [text, id] : readable) {
    const std::optional<NodeId> read = readNodeId(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(*read, id) << text;
  }
  // Unlike positions, an identifier takes no surrounding spaces and no minus before a parenthesis.
  // "0b1" shows that only the 0x and 0o prefixes are known.
  const std::vector<std::string> unreadable = {"",    "+5", "5.0", "5e3", "(5",   "5)",  "-(5)",
                                               "0x",  "0o8", "5;", "x5",  "--5",  "0b1", " 5",
                                               "5 ",  "()", "NaN", "(5)(5)", "1-2", "\xC2\xA0" "5"};
  for (const std::string& text : unreadable) EXPECT_FALSE(readNodeId(text)) << '"' << text << '"';
}

}  // namespace
}  // namespace korvane
