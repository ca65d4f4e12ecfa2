// The fast climb must give exactly the graph of the plain climb: the same
// links, list orders and node-map shape, so that the file, the drawing and
// the "Portal Links" text cannot tell them apart.
#include "engine/fast_search.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "engine/objectives.h"
#include "engine/search.h"
#include "files/codec/graph_writer.h"
#include "files/codec/portal_links_text.h"

namespace korvane {
namespace {

enum class Layout { WholePixels, Collinear, Coincident, FarApart };

PortalGraph randomPortals(std::mt19937& random, int n, Layout layout) {
  std::uniform_int_distribution<int> pixel(0, 999);
  std::vector<Portal> portals;
  for (int i = 0; i < n; ++i) {
    Vec pos{float(pixel(random)), float(pixel(random))};
    switch (layout) {
      case Layout::WholePixels:
        break;
      case Layout::Collinear:  // every third portal on one line
        if (i % 3 == 0) pos = {float(i * 7), float(i * 14 + 3)};
        break;
      case Layout::Coincident:  // portals stacked on a few spots
        if (i % 2 == 0) pos = {float(100 * (i % 3)), float(50 * (i % 3))};
        break;
      case Layout::FarApart: {
        const std::array<Vec, 4> far = {Vec{1.0e7f, -1.0e7f}, Vec{-3.5e6f, 2.25e7f},
                                        Vec{0.001f, 0.002f}, Vec{123456.789f, -0.5f}};
        if (i % 4 == 1) pos = far[static_cast<std::size_t>(i / 4) % far.size()];
        break;
      }
    }
    portals.push_back({"p" + std::to_string(i + 1), pos});
  }
  return insertPortals(emptyGraph(), portals);
}

void expectSameResult(Objective objective, const PortalGraph& start, float gain,
                      std::int64_t iterations, const std::string& what) {
  const auto fast = optimizeFast(objective, initialGen, start, gain, iterations);
  ASSERT_TRUE(fast.has_value()) << what;
  const PortalGraph plain = optimizeReference(objective, initialGen, start, gain, iterations);
  EXPECT_TRUE(identicalGraphs(*fast, plain)) << what;
  EXPECT_EQ(graphToDot(*fast), graphToDot(plain)) << what;
  EXPECT_EQ(portalLinksText(*fast), portalLinksText(plain)) << what;
}

TEST(FastSearch, GivesTheGraphOfThePlainClimb) {
  const std::array<float, 4> gains = {0.0f, 0.02f, 0.5f, 1.0f};
  const std::array<std::int64_t, 6> iterationCounts = {0, 1, 7, 30, 100, 250};
  const std::array<Layout, 4> layouts = {Layout::WholePixels, Layout::Collinear,
                                         Layout::Coincident, Layout::FarApart};
  const auto& objectives = objectiveTable();
  std::mt19937 random(2024);
  for (int round = 0; round < 56; ++round) {
    const int n = (round * 37) % 61;  // 0 to 60 portals
    const Layout layout = layouts[static_cast<std::size_t>(round) % layouts.size()];
    const auto& objective = objectives[static_cast<std::size_t>(round) % objectives.size()];
    const float gain = gains[static_cast<std::size_t>(round / 7) % gains.size()];
    const std::int64_t iterations =
        iterationCounts[static_cast<std::size_t>(round) % iterationCounts.size()];
    const PortalGraph start = randomPortals(random, n, layout);
    expectSameResult(objective.score, start, gain, iterations,
                     std::string(objective.label) + " n=" + std::to_string(n) +
                         " round=" + std::to_string(round));
  }
}

// A search can start from a plan that already has links (the engine allows
// it even though the window clears them first).
TEST(FastSearch, ContinuesFromAnExistingPlan) {
  std::mt19937 random(7);
  const PortalGraph portals = randomPortals(random, 25, Layout::WholePixels);
  const PortalGraph planned = optimizeReference(scoreLinks, initialGen, portals, 0.0f, 60);
  ASSERT_FALSE(storedLinks(planned).empty());
  for (const auto& objective : objectiveTable())
    expectSameResult(objective.score, planned, 0.02f, 120, objective.label);
}

// Past a few thousand portals the working copy keeps its pair tables hashed.
TEST(FastSearch, LargeGraphsGiveTheSameResult) {
  std::mt19937 random(3);
  const PortalGraph start = randomPortals(random, 2100, Layout::WholePixels);
  expectSameResult(scoreLinks, start, 0.02f, 60, "2100 portals");
}

TEST(FastSearch, DeclinesWhatItCannotHold) {
  const PortalGraph two = insertPortals(emptyGraph(), {{"a", {0, 0}}, {"b", {5, 5}}});
  const PortalGraph bothWays = insertLinks(two, {{1, 2}, {2, 1}});
  EXPECT_FALSE(optimizeFast(scoreLinks, initialGen, bothWays, 0.0f, 10).has_value());
  const auto anyObjective = [](float, const PortalGraph&) { return 0.0f; };
  EXPECT_FALSE(optimizeFast(anyObjective, initialGen, two, 0.0f, 10).has_value());
  // optimize falls back to the plain climb and gives its result.
  EXPECT_TRUE(identicalGraphs(optimize(scoreLinks, initialGen, bothWays, 0.0f, 10),
                              optimizeReference(scoreLinks, initialGen, bothWays, 0.0f, 10)));
}

}  // namespace
}  // namespace korvane
