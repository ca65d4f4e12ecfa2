/*
 * Checks the portal ranking. comparePairs orders score pairs by their first component, then by
 * their second. rankPortals lists node ids from the highest score down, putting the larger id
 * first on a tie. portalRanking turns that order into the stored Portal values. Cases compare
 * whole id lists, so a change to scoring or to tie order shows as a different list.
 */
#include "engine/ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// Portals p1 to pN sit on the x axis at x = i and get ids 1 to N, so a case needs only a portal
// count and its links.
PortalGraph linked(int portalCount, const std::vector<Link>& links) {
  std::vector<Portal> portals;
  for (int i = 1; i <= portalCount; ++i) portals.push_back({"p" + std::to_string(i), {float(i), 0.0f}});
  return insertLinks(insertPortals(emptyGraph(), portals), links);
}

TEST(ComparePairs, FirstComponentThenSecond) {
  EXPECT_EQ(comparePairs({1, 9}, {2, 0}), -1);
  EXPECT_EQ(comparePairs({2, 0}, {1, 9}), 1);
  EXPECT_EQ(comparePairs({5, 3}, {5, 4}), -1);
  EXPECT_EQ(comparePairs({5, 4}, {5, 3}), 1);
  EXPECT_EQ(comparePairs({5, 4}, {5, 4}), 0);
  // Scores reach beyond 32 bits on huge graphs; nothing may truncate them.
  EXPECT_EQ(comparePairs({std::int64_t{1} << 40, 1}, {1, 2}), 1);
}

// With no links every score is 0, so the tie rule alone gives 4, 3, 2, 1.
TEST(RankPortals, OrdersByScoreThenLargerIdentifier) {
  struct Case {
    const char* what;
    int portals;
    std::vector<Link> links;
    std::vector<NodeId> expected;
  };
  const std::vector<Case> cases = {
      {"empty graph", 0, {}, {}},
      {"no links: all score 0", 4, {}, {4, 3, 2, 1}},
      {"1->2, 1->3: scores 374, 187, 187", 3, {{1, 2}, {1, 3}}, {1, 3, 2}},
      {"triangle: all score 1124", 3, {{1, 2}, {1, 3}, {2, 3}}, {3, 2, 1}},
      // Both directions add 2 to the degree of each end: 561, 374, 187.
      {"1<->2 and 1->3", 3, {{1, 2}, {2, 1}, {1, 3}}, {1, 2, 3}},
      // The side 2-3 stored both ways counts the field twice at 1:
      // 1500 + 374 at 1, against 750 + 561 at 2 and at 3.
      {"triangle with 2<->3", 3, {{1, 2}, {1, 3}, {2, 3}, {3, 2}}, {1, 3, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(rankPortals(linked(c.portals, c.links)), c.expected) << c.what;
}

// A links to both others and leads; B and C tie, so C, id 3, comes before B, id 2.
TEST(PortalRanking, GivesTheStoredPortalsInRankOrder) {
  const PortalGraph g = insertLinks(
      insertPortals(emptyGraph(), {{"A", {1.5f, 2.0f}}, {"B", {3.0f, 4.0f}}, {"C", {-5.0f, 6.25f}}}),
      {{1, 2}, {1, 3}});
  const std::vector<Portal> ranking = portalRanking(g);
  ASSERT_EQ(ranking.size(), 3u);
  EXPECT_EQ(ranking[0].name, "A");
  EXPECT_EQ(ranking[1].name, "C");
  EXPECT_EQ(ranking[2].name, "B");
  EXPECT_EQ(ranking[1].pos.x, -5.0f);
  EXPECT_EQ(ranking[1].pos.y, 6.25f);
  EXPECT_TRUE(portalRanking(emptyGraph()).empty());
}

}  // namespace
}  // namespace korvane
