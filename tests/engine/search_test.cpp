#include "engine/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/search_helpers.h"

namespace korvane {
namespace {

using testing::advanced;
using testing::portalsAt;

const PortalGraph& threePortals() {
  static const PortalGraph g = portalsAt({{0, 0}, {10, 0}, {0, 10}});
  return g;
}

const PortalGraph& fourPortals() {
  static const PortalGraph g = portalsAt({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  return g;
}

float constantScore(float, const PortalGraph&) { return 1.0f; }
float nanScore(float, const PortalGraph&) { return std::numeric_limits<float>::quiet_NaN(); }

TEST(MutateLinks, TwoPortalsGainTheDrawnLink) {
  const PortalGraph g = portalsAt({{0, 0}, {10, 0}});
  const auto [gen, candidate] = mutateLinks({initialGen, g});
  EXPECT_EQ(storedLinks(candidate), (std::vector<Link>{{2, 1}}));
  // Two one-step draws: a = 2, b = 1.
  EXPECT_EQ(gen, advanced(initialGen, 2));
  EXPECT_TRUE(storedLinks(g).empty()) << "the given graph must stay as it was";
}

TEST(MutateLinks, DrawnLinkedPairsAreRemovedAndTheMoveGoesOn) {
  // Draws from initialGen on 1..2 give the pairs (2,1), (2,2), (1,2), (1,2).
  // A file can store both directions: the first pass removes only 2->1, the
  // drawn direction, so 1->2 goes on the third pair and comes back on the
  // fourth. Two links before, one after.
  const PortalGraph both = insertLinks(portalsAt({{0, 0}, {10, 0}}), {{1, 2}, {2, 1}});
  const auto [gen, candidate] = mutateLinks({initialGen, both});
  EXPECT_EQ(storedLinks(candidate), (std::vector<Link>{{1, 2}}));
  EXPECT_EQ(gen, advanced(initialGen, 8));
  EXPECT_EQ(storedLinks(both).size(), 2u);
}

TEST(MutateLinks, ReverseDirectionOfADrawnPairIsRemovedToo) {
  // The pair (2,1) finds 1->2 stored; after the equal pair (2,2) the pair
  // (1,2) links again.
  const PortalGraph g = insertLink(portalsAt({{0, 0}, {10, 0}}), {1, 2});
  const auto [gen, candidate] = mutateLinks({initialGen, g});
  EXPECT_EQ(storedLinks(candidate), (std::vector<Link>{{1, 2}}));
  EXPECT_EQ(gen, advanced(initialGen, 6));
}

TEST(MutateLinks, TooFewPortalsComeBackUnchanged) {
  for (const PortalGraph& g : {emptyGraph(), portalsAt({{3, 4}})}) {
    const auto [gen, candidate] = mutateLinks({initialGen, g});
    EXPECT_TRUE(identicalGraphs(candidate, g));
  }
}

TEST(Optimize, LinksObjectiveOnSquareAndTriangle) {
  struct Case {
    const PortalGraph* graph;
    std::int64_t iterations;
    std::vector<Link> links;
  };
  const std::vector<Case> cases = {
      {&threePortals(), 5, {{1, 2}, {3, 2}}},
      {&threePortals(), 10, {{1, 2}, {3, 1}, {3, 2}}},
      {&fourPortals(), 10, {{2, 3}, {2, 1}, {4, 3}, {4, 2}}},
      // All four sides and the diagonal 2-4; the diagonal 1-3 would cross it.
      {&fourPortals(), 20, {{2, 3}, {2, 1}, {4, 1}, {4, 3}, {4, 2}}},
      {&fourPortals(), 50, {{2, 3}, {2, 1}, {4, 1}, {4, 3}, {4, 2}}},
      {&fourPortals(), 100, {{2, 3}, {2, 1}, {4, 1}, {4, 3}, {4, 2}}},
  };
  for (const Case& c : cases) {
    const PortalGraph result = optimize(scoreLinks, initialGen, *c.graph, 0.0f, c.iterations);
    EXPECT_EQ(storedLinks(result), c.links)
        << nodeCount(*c.graph) << " portals, " << c.iterations << " iterations";
    EXPECT_TRUE(identicalGraphs(optimizeFixedSeed(scoreLinks, 0.0f, c.iterations, *c.graph),
                                result));
  }
}

TEST(Optimize, UnchangedGraphs) {
  const PortalGraph linked = insertLinks(fourPortals(), {{1, 2}, {3, 4}});
  EXPECT_TRUE(identicalGraphs(optimize(scoreLinks, initialGen, linked, 0.0f, 0), linked));
  for (const PortalGraph& g : {emptyGraph(), portalsAt({{3, 4}})}) {
    for (std::int64_t n : {0, 1, 10, 100}) {
      // "Same # Links" scores these graphs NaN, "Links" 0.
      EXPECT_TRUE(identicalGraphs(optimize(scoreLinks, initialGen, g, 0.0f, n), g)) << n;
      EXPECT_TRUE(identicalGraphs(optimize(scoreSameLinks, initialGen, g, 0.0f, n), g)) << n;
    }
  }
}

TEST(Optimize, EqualOrNanScoresNeverReplaceTheGraph) {
  // Every move changes the graph, so any accepted candidate would show.
  for (Objective f : {constantScore, nanScore}) {
    for (std::int64_t n : {1, 10, 100}) {
      EXPECT_TRUE(identicalGraphs(optimize(f, initialGen, fourPortals(), 0.0f, n), fourPortals()))
          << n;
    }
  }
}

}  // namespace
}  // namespace korvane
