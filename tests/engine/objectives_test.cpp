/*
 * Tests the objective scores through objectiveTable: each case picks an entry by its Index
 * position and scores a small graph at a given gain. Results that need no library call must match
 * bit for bit, signed zeros included; the others may be one unit in the last place away and must
 * also agree with a six-decimal figure. Separate tests check apRatioAt for one portal and that the
 * table's labels and functions come in the order that Index assumes.
 */
#include "engine/objectives.h"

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
constexpr float kInf = std::numeric_limits<float>::infinity();

// The positions must match the table order checked in TableFollowsTheChoiceOrder, since cases
// index the table with them.
enum Index { kAPRatio, kAP, kLinks, kFields, kSameLinks, kTessaly, kLinkDefense };

// Places portal i at (i, 3i); this file's graphs are built from these positions, not from the ones
// in graph_helpers.h.
PortalGraph portals(int n) {
  std::vector<Portal> out;
  for (int i = 1; i <= n; ++i) out.push_back({"p" + std::to_string(i), {float(i), float(3 * i)}});
  return insertPortals(emptyGraph(), out);
}

// Both graphs are built during static initialisation, and every case that uses them shares them.
const PortalGraph kTriangle = insertLinks(portals(3), {{1, 2}, {2, 3}, {1, 3}});
const PortalGraph kPath = insertLinks(portals(3), {{1, 2}, {2, 3}});

std::int64_t ulpsApart(float a, float b) {
  // Floats of opposite sign are only equal as +0 and -0, which gives 0; any other pair gives the
  // maximum, so no tolerance accepts it.
  if (std::signbit(a) != std::signbit(b)) return a == b ? 0 : std::numeric_limits<std::int64_t>::max();
  // For floats of the same sign, the order of the bit patterns follows the order of the
  // magnitudes, so their difference counts the representable floats between a and b.
  return std::abs(std::int64_t{std::bit_cast<std::uint32_t>(a)} - std::int64_t{std::bit_cast<std::uint32_t>(b)});
}

// An exact expectation is matched bit for bit. An expectation that goes
// through expf, atanf or tanhf is matched within one unit in the last place,
// as C libraries may round those differently; `figure` is the value rounded
// to six decimals that the expectation must agree with.
struct Expectation {
  float value;
  bool exact;
  double figure;
};
Expectation exactly(float v) { return {v, true, v}; }
Expectation about(float v, double figure) { return {v, false, figure}; }

void expectScore(float score, const Expectation& e, const std::string& what) {
  // NaN is only checked with isnan, because it never compares equal and its bits may vary.
  if (std::isnan(e.value)) {
    EXPECT_TRUE(std::isnan(score)) << what << " gave " << score;
  } else if (e.exact) {
    // Comparing bits tells -0.0 from 0.0, which the lone-portal and empty-graph cases depend on.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(score), std::bit_cast<std::uint32_t>(e.value))
        << what << " gave " << score << ", expected " << e.value;
  } else {
    EXPECT_LE(ulpsApart(score, e.value), 1) << what << " gave " << score << ", expected " << e.value;
    // Checks the expectation itself, so a mistyped hex constant cannot go unnoticed.
    EXPECT_NEAR(e.value, e.figure, 5e-7) << what << ": expectation disagrees with its rounded figure";
  }
}

struct ScoreCase {
  std::string what;
  PortalGraph g;
  int index;
  float gain;
  Expectation expected;
};

std::vector<ScoreCase> scoreCases() {
  return {
      {"triangle, AP", kTriangle, kAP, 0.02f, exactly(-2189.0f)},
      {"triangle, Links", kTriangle, kLinks, 0.02f, exactly(-3.0f)},
      {"triangle, Fields", kTriangle, kFields, 0.02f, exactly(-103.0f)},
      {"triangle, Save Tessaly Event", kTriangle, kTessaly, 0.02f, exactly(-43.0f)},
      {"triangle, Same # Links", kTriangle, kSameLinks, 0.02f, exactly(0.5f)},
      // At gain 0 the weight is exactly 1: three terms of 1124/1876, no library call.
      {"triangle, AP Ratio at gain 0", kTriangle, kAPRatio, 0.0f, exactly(0x1.cc252p+0f)},
      {"triangle, AP Ratio at gain 0.02", kTriangle, kAPRatio, 0.02f, about(0x1.cc79eep+0f, 1.798735)},
      {"triangle, Link Defense", kTriangle, kLinkDefense, 0.02f, about(-0x1.b10836p-1f, -0.845766)},
      {"path, Same # Links", kPath, kSameLinks, 0.02f, exactly(1.0f)},
      {"path, Link Defense", kPath, kLinkDefense, 0.02f, about(-0x1.30c6dep-1f, -0.595267)},
      {"path, Save Tessaly Event", kPath, kTessaly, 0.0f, exactly(-23.0f)},
      {"two lone portals, AP Ratio", portals(2), kAPRatio, 0.02f, exactly(2000000.0f)},
      {"two lone portals, AP", portals(2), kAP, 0.02f, exactly(-0.0f)},
      {"two lone portals, Links", portals(2), kLinks, 0.02f, exactly(-0.0f)},
      {"two lone portals, Fields", portals(2), kFields, 0.02f, exactly(-0.0f)},
      {"two lone portals, Same # Links", portals(2), kSameLinks, 0.02f, exactly(kInf)},
      {"two lone portals, Save Tessaly Event", portals(2), kTessaly, 0.02f, exactly(-2.0f)},
      {"two lone portals, Link Defense", portals(2), kLinkDefense, 0.02f, exactly(-0.0f)},
      {"one portal, Same # Links", portals(1), kSameLinks, 0.02f, exactly(kNaN)},
      {"empty graph, Same # Links", emptyGraph(), kSameLinks, 0.02f, exactly(kNaN)},
      {"empty graph, AP Ratio", emptyGraph(), kAPRatio, 0.02f, exactly(0.0f)},
      {"empty graph, Save Tessaly Event", emptyGraph(), kTessaly, 0.02f, exactly(-0.0f)},
      {"empty graph, Link Defense", emptyGraph(), kLinkDefense, 0.02f, exactly(-0.0f)},
      // The sum runs in ascending identifier order: a lone portal first
      // absorbs the small terms one at a time (1000000.625, then ...1.25);
      // last, it meets their sum 1.194888 and gives 1000001.1875.
      {"lone portal 1 then link 2->3", insertLink(portals(3), {2, 3}), kAPRatio, 0.0f, exactly(1000001.25f)},
      {"link 1->2 then lone portal 3", insertLink(portals(3), {1, 2}), kAPRatio, 0.0f, exactly(1000001.1875f)},
  };
}

TEST(Objectives, ScoresOfSmallGraphs) {
  for (const auto& c : scoreCases()) {
    const Objective score = objectiveTable()[c.index].score;
    // score is called with the case's gain and graph, and the index picks which scoring function
    // is used.
    expectScore(score(c.gain, c.g), c.expected, c.what);
    // Every objective except AP Ratio must give the same result at gain 0.7, which shows that only
    // AP Ratio reads the gain.
    if (c.index != kAPRatio) expectScore(score(0.7f, c.g), c.expected, c.what + " ignores the gain");
  }
}

TEST(Objectives, ApRatioAtOnePortal) {
  const float degreeOne = 187.0f / 313.0f;
  // At gain 0 the result is exactly 187/313, while gain 1 goes through a library function and is
  // checked only to within one unit in the last place.
  expectScore(apRatioAt(0.0f, kPath, 1), exactly(degreeOne), "degree 1 at gain 0");
  expectScore(apRatioAt(1.0f, kPath, 1), about(0x1.91a56cp-1f, 0.784465), "degree 1 at gain 1");
  expectScore(apRatioAt(0.0f, kTriangle, 2), exactly(1124.0f / 1876.0f), "degree 2, one field");
  // A portal without links scores 1000000, which matches the total of 2000000 for two lone portals
  // in scoreCases.
  expectScore(apRatioAt(0.5f, portals(2), 2), exactly(1000000.0f), "no links");
}

TEST(Objectives, TableFollowsTheChoiceOrder) {
  const std::vector<std::pair<std::string, Objective>> expected = {
      {"AP Ratio", scoreAPRatio},
      {"AP", scoreAP},
      {"Links", scoreLinks},
      {"Fields", scoreFields},
      {"Same # Links", scoreSameLinks},
      {"Save Tessaly Event", scoreTessalyEvent},
      {"Link Defense", scoreLinkDefense},
  };
  // Asserting the size first keeps the loop below from indexing past the end of the table.
  ASSERT_EQ(objectiveTable().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(objectiveTable()[i].label, expected[i].first) << i;
    // Compares the stored functions by identity, so each label has to sit next to its own scoring
    // function.
    EXPECT_EQ(objectiveTable()[i].score, expected[i].second) << i;
  }
}

}  // namespace
}  // namespace korvane
