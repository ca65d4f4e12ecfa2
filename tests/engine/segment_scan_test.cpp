#include "engine/segment_scan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/crossing.h"

namespace korvane {
namespace {

struct Segment {
  Vec from;
  Vec to;
};

std::size_t firstCrossedOneByOne(const std::vector<Segment>& segments, Vec p1, Vec p2) {
  for (std::size_t i = 0; i < segments.size(); ++i)
    if (segmentsCross(p1, p2, segments[i].from, segments[i].to)) return i;
  return segments.size();
}

// Four lanes at a time must answer as the one-by-one test, whatever the
// values: small integers (many touching and collinear cases), wide values,
// and the extremes where the divisions underflow, overflow or give NaN.
TEST(SegmentScan, FindsWhatTheOneByOneTestFinds) {
  std::mt19937 random(5);
  const std::vector<float> special = {0.0f, -0.0f, 1e-45f, 1e-38f, 3e38f, -3e38f,
                                      std::numeric_limits<float>::infinity(), std::nanf("")};
  std::uniform_int_distribution<int> small(-6, 6);
  std::uniform_real_distribution<float> wide(-1e3f, 1e3f);
  std::uniform_int_distribution<std::size_t> pick(0, special.size() - 1);
  std::uniform_int_distribution<int> kind(0, 19);
  const auto coordinate = [&]() -> float {
    const int k = kind(random);
    if (k == 0) return special[pick(random)];
    if (k < 10) return static_cast<float>(small(random));
    return wide(random);
  };
  const auto point = [&] { return Vec{coordinate(), coordinate()}; };

  for (int round = 0; round < 300; ++round) {
    SegmentScan scan;
    std::vector<Segment> segments;
    const int count = round % 23;
    for (int i = 0; i < count; ++i) {
      segments.push_back({point(), point()});
      scan.push(segments.back().from, segments.back().to);
    }
    // Some removals, in the way the search removes: the last moves into the gap.
    for (int i = 0; i < count / 4; ++i) {
      const std::size_t at = static_cast<std::size_t>(small(random) + 6) % segments.size();
      segments[at] = segments.back();
      segments.pop_back();
      scan.removeBySwap(at);
    }
    ASSERT_EQ(scan.size(), segments.size());
    for (int q = 0; q < 200; ++q) {
      const Vec p1 = point(), p2 = point();
      ASSERT_EQ(scan.firstCrossed(p1, p2), firstCrossedOneByOne(segments, p1, p2))
          << "round " << round << " query " << q;
    }
  }
}

TEST(SegmentScan, EmptyScanCrossesNothing) {
  const SegmentScan scan;
  EXPECT_EQ(scan.firstCrossed({0, 0}, {10, 10}), 0u);
}

}  // namespace
}  // namespace korvane
