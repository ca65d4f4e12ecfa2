#include "engine/field_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fields.h"
#include "tests/engine/search_helpers.h"

namespace korvane {
namespace {

using testing::advanced;
using testing::portalsAt;

float constantScore(float, const PortalGraph&) { return 1.0f; }

// Two fields over portal 1 (2-5-6 and 3-5-6) and one far from it (8-9-10).
const FieldList kMixedFields = {{2, 5, 6}, {3, 5, 6}, {8, 9, 10}};

TEST(ConnectNodes, LinksRunFromSmallerToLargerAndSkipStoredOnes) {
  struct Case {
    const char* name;
    PortalGraph graph;
    std::vector<std::vector<NodeId>> lists;
    std::vector<Link> links;
  };
  const PortalGraph three = portalsAt({{0, 0}, {10, 0}, {0, 10}});
  const PortalGraph four = portalsAt({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  const std::vector<Case> cases = {
      {"drawn order", three, {{3, 1, 2}}, {{1, 3}, {1, 2}, {2, 3}}},
      // Only y -> z is looked up, so a stored 2 -> 1 gets its reverse.
      {"reverse stored", insertLink(three, {2, 1}), {{1, 2}}, {{1, 2}, {2, 1}}},
      {"no lists", insertLink(three, {2, 1}), {}, {{2, 1}}},
      // The second list finds 2 -> 3 stored by the first.
      {"shared side", four, {{1, 2, 3}, {2, 3, 4}}, {{1, 2}, {1, 3}, {2, 4}, {2, 3}, {3, 4}}},
      // The stored links are read once per list, before it adds any.
      {"repeat within a list", three, {{1, 2, 1}}, {{1, 2}, {1, 2}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(storedLinks(connectNodes(c.graph, c.lists)), c.links) << c.name;
}

TEST(ConnectNodes, RebuildDropsTheOldLinksAndKeepsThePortals) {
  const PortalGraph g = insertLinks(sampleGraph(), {{1, 3}, {3, 2}, {9, 4}});
  const PortalGraph rebuilt = rebuildLinks(g, {{2, 1}});
  EXPECT_EQ(storedLinks(rebuilt), (std::vector<Link>{{1, 2}}));
  const auto nodes = labelledNodes(rebuilt);
  ASSERT_EQ(nodes.size(), samplePortals().size());
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].first, NodeId(i + 1));
    EXPECT_EQ(nodes[i].second.name, samplePortals()[i].name);
  }
}

TEST(PickThreeNodes, RedrawnIdentifiersMoveToTheFront) {
  // Draws on 1..10 from initialGen: 8, 9, 8, 10, ...
  struct Case {
    Triple start;
    Triple picked;
  };
  const std::vector<Case> cases = {
      {{}, {10, 8, 9}},
      {{8}, {10, 8, 9}},
      {{1, 2}, {8, 1, 2}},
      {{4, 5, 6}, {4, 5, 6}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pickThreeNodes(sampleGraph(), initialGen, c.start), c.picked) << c.start.size();
}

TEST(RandomFieldStep, FirstFieldReplacesEveryLink) {
  const PortalGraph g = insertLink(sampleGraph(), {1, 2});
  const FieldSearchState step = randomFieldStep({initialGen, g, {}});
  EXPECT_EQ(step.fields, (FieldList{{10, 8, 9}}));
  EXPECT_EQ(storedLinks(step.graph), (std::vector<Link>{{8, 10}, {8, 9}, {9, 10}}));
  // Exactly three draws are spent though the pick needed four.
  EXPECT_EQ(step.gen, advanced(initialGen, 3));
}

TEST(RandomFieldStep, UncrossedTripleGoesInFrontOfTheList) {
  const FieldSearchState step = randomFieldStep({initialGen, sampleGraph(), {{1, 2, 3}}});
  const FieldList expected = {{10, 8, 9}, {1, 2, 3}};
  EXPECT_EQ(step.fields, expected);
  EXPECT_TRUE(identicalGraphs(step.graph, rebuildLinks(sampleGraph(), expected)));
  EXPECT_EQ(step.gen, advanced(initialGen, 3));
}

TEST(RandomFieldStep, CrossedTripleDropsAFieldAndDrawsAgain) {
  // The side 8-9 of the first triple crosses the stored link 5 -> 10, so the
  // only field goes (a fourth draw picks it) and the next triple starts a new list.
  const FieldList fields = {{1, 5, 10}};
  const PortalGraph g = rebuildLinks(sampleGraph(), fields);
  const FieldSearchState step = randomFieldStep({initialGen, g, fields});
  const Generator afterDrop = advanced(initialGen, 4);
  EXPECT_EQ(step.fields, (FieldList{pickThreeNodes(sampleGraph(), afterDrop)}));
  EXPECT_TRUE(identicalGraphs(step.graph, rebuildLinks(sampleGraph(), step.fields)));
  EXPECT_EQ(step.gen, advanced(afterDrop, 3));
}

TEST(RandomFieldStep, DropsTheFirstCopyOfTheDrawnField) {
  // The side 8-9 crosses a side of 1-5-10 again; the fourth draw on 1..3 is 3,
  // the second copy of 1-5-10, and the copy that goes is the first one.
  const FieldList fields = {{1, 5, 10}, {2, 3, 4}, {1, 5, 10}};
  const PortalGraph g = rebuildLinks(sampleGraph(), fields);
  const FieldList afterDrop = {{2, 3, 4}, {1, 5, 10}};
  const FieldSearchState step = randomFieldStep({initialGen, g, fields});
  const FieldSearchState restarted =
      randomFieldStep({advanced(initialGen, 4), rebuildLinks(g, afterDrop), afterDrop});
  EXPECT_EQ(step.fields, restarted.fields);
  EXPECT_TRUE(identicalGraphs(step.graph, restarted.graph));
  EXPECT_EQ(step.gen, restarted.gen);
}

TEST(InsideField, AngleSumAgainstTheFullTurn) {
  struct Case {
    Vec probe;
    bool inside;
  };
  const std::vector<Case> cases = {
      {{20, 20}, true},
      {{1, 1}, true},
      {{50, 0}, true},  // on a side, the sum happens to round close enough
      {{0, 0}, false},  // on a corner: a zero vector makes the angle NaN
      {{100, 0}, false},
      {{200, 200}, false},
      {{-5, 50}, false},
      // Inside, but the single-precision sum misses 2 pi by more than the tolerance.
      {{1, 17}, false},
  };
  for (const Case& c : cases) {
    const PortalGraph g = portalsAt({c.probe, {0, 0}, {100, 0}, {0, 100}});
    EXPECT_EQ(insideField(g, 1, {2, 3, 4}), c.inside) << c.probe.x << "," << c.probe.y;
    EXPECT_EQ(insideField(g, 1, {4, 3, 2}), c.inside) << c.probe.x << "," << c.probe.y;
  }
}

// A self-loop (only a loaded file has one) makes the field rules yield
// "fields" of one or two corners; they have no inside and cover nothing.
TEST(FieldLayers, FieldsOfFewerThanThreeCornersCoverNothing) {
  const PortalGraph g = insertLinks(portalsAt({{20, 20}, {0, 0}, {100, 0}, {0, 100}}),
                                    {{2, 3}, {3, 4}, {2, 4}, {2, 2}});
  bool shortField = false;
  for (const Field& f : fieldsOfGraph(g)) shortField = shortField || f.size() < 3;
  ASSERT_TRUE(shortField);
  EXPECT_FALSE(insideField(g, 1, {2, 3}));
  EXPECT_FALSE(insideField(g, 1, {2}));
  EXPECT_EQ(fieldLayers(g, 1), 1);
  EXPECT_TRUE(portalUnderField(g, 1));
  EXPECT_EQ(storedLinks(keepCoveringFields(g)), storedLinks(rebuildLinks(g, {{2, 3, 4}})));
}

TEST(FieldLayers, CountsTheFieldsOverAPortal) {
  const PortalGraph mixed = rebuildLinks(sampleGraph(), kMixedFields);
  EXPECT_EQ(fieldLayers(mixed, 1), 2);
  EXPECT_TRUE(portalUnderField(mixed, 1));
  EXPECT_EQ(fieldLayers(mixed, 9), 0);  // a corner of its own field
  EXPECT_FALSE(portalUnderField(mixed, 9));
  for (const PortalGraph& g : {emptyGraph(), sampleGraph()}) {
    EXPECT_EQ(fieldLayers(g, 1), 0);
    EXPECT_FALSE(portalUnderField(g, 1));
  }
}

TEST(ScoreCoverPortalOne, RewardsLayersOverPortalOne) {
  struct Case {
    const char* name;
    PortalGraph graph;
    float score;
  };
  const std::vector<Case> cases = {
      {"two layers", rebuildLinks(sampleGraph(), kMixedFields), -64.0f},  // -(10 + 4 + 50)
      {"one layer", rebuildLinks(sampleGraph(), {{4, 5, 7}}), -39.0f},
      {"field elsewhere", rebuildLinks(sampleGraph(), {{8, 9, 10}}), 1000000.0f},
      {"no links", sampleGraph(), 1000000.0f},
      {"empty", emptyGraph(), 1000000.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(scoreCoverPortalOne(0.5f, c.graph), c.score) << c.name;
}

TEST(KeepCoveringFields, OnlyFieldsOverPortalOneKeepTheirSides) {
  const PortalGraph mixed = rebuildLinks(sampleGraph(), kMixedFields);
  const PortalGraph covering = rebuildLinks(sampleGraph(), {{2, 5, 6}, {3, 5, 6}});
  EXPECT_EQ(storedLinks(keepCoveringFields(mixed)), storedLinks(covering));
  // Zero iterations still prune: the result is not the graph given.
  const PortalGraph zero = optimizeFields(scoreCoverPortalOne, initialGen, mixed, 0.0f, 0, {});
  EXPECT_TRUE(identicalGraphs(zero, keepCoveringFields(mixed)));
  EXPECT_FALSE(identicalGraphs(zero, mixed));
}

// The climb step carries a graph and the field list it was built from.
class ClimbFieldStep : public ::testing::Test {
 protected:
  const PortalGraph mixed = rebuildLinks(sampleGraph(), kMixedFields);
};

TEST_F(ClimbFieldStep, RejectedCandidateLeavesTheFieldListAsItWas) {
  const FieldSearchState before{initialGen, mixed, kMixedFields};
  const FieldSearchState after = climbFieldStep(constantScore, 0.0f, before);
  EXPECT_TRUE(identicalGraphs(after.graph, keepCoveringFields(mixed)));
  EXPECT_EQ(after.fields, kMixedFields);
  // The generator still moves on.
  EXPECT_EQ(after.gen,
            randomFieldStep({initialGen, keepCoveringFields(mixed), kMixedFields}).gen);
}

TEST_F(ClimbFieldStep, RejectedTripleDoesNotReturnWithTheNextCandidate) {
  // First step: the triple 10-8-9 is proposed and rejected. Second step: a
  // new triangle beats the graph without links and comes alone, not on top
  // of the rejected one.
  const FieldSearchState rejected = climbFieldStep(constantScore, 0.0f, {initialGen, sampleGraph(), {}});
  EXPECT_TRUE(rejected.fields.empty());
  const FieldSearchState accepted = climbFieldStep(scoreLinks, 0.0f, rejected);
  EXPECT_EQ(accepted.fields, (FieldList{pickThreeNodes(sampleGraph(), rejected.gen)}));
  EXPECT_TRUE(identicalGraphs(accepted.graph, rebuildLinks(sampleGraph(), accepted.fields)));
  EXPECT_EQ(linkCount(accepted.graph), 3);
}

TEST(OptimizeFields, LongSearchCoversPortalOne) {
  const PortalGraph result =
      optimizeFields(scoreCoverPortalOne, initialGen, sampleGraph(), 0.0f, 200, {});
  EXPECT_GE(fieldLayers(result, 1), 1);
  EXPECT_TRUE(identicalGraphs(keepCoveringFields(result), result));
  EXPECT_TRUE(identicalGraphs(
      optimizeFields(scoreCoverPortalOne, initialGen, sampleGraph(), 0.0f, 200, {}), result));
}

TEST(SamplePortals, TenNamedPortalsNumberedInListOrder) {
  const std::vector<Portal>& portals = samplePortals();
  ASSERT_EQ(portals.size(), 10u);
  const auto nodes = labelledNodes(sampleGraph());
  ASSERT_EQ(nodes.size(), 10u);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    EXPECT_EQ(nodes[i].first, NodeId(i + 1));
    EXPECT_FALSE(portals[i].name.empty());
    EXPECT_EQ(portalPos(sampleGraph(), nodes[i].first).x, portals[i].pos.x);
    EXPECT_EQ(portalPos(sampleGraph(), nodes[i].first).y, portals[i].pos.y);
  }
  const std::vector<Vec> positions = {{430, 232}, {588, 221}, {605, 213}, {581, 191}, {372, 395},
                                      {447, 51},  {461, 41},  {46, 102},  {77, 86},   {40, 72}};
  for (std::size_t i = 0; i < positions.size(); ++i) {
    EXPECT_EQ(portals[i].pos.x, positions[i].x) << i + 1;
    EXPECT_EQ(portals[i].pos.y, positions[i].y) << i + 1;
  }
  EXPECT_TRUE(storedLinks(sampleGraph()).empty());
}

}  // namespace
}  // namespace korvane
