/*
 * Checks field counting on small hand-built graphs: per-portal degree and fieldsAt sizes, link and
 * field totals, the full field list and apStats for each row of countCases, then how a side stored
 * both ways and a shared side are counted.
 */
#include "engine/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Portal i sits at (10i, i²), on a parabola, so no three are collinear and none coincide;
// portals(3) gives (10,1), (20,4), (30,9).
PortalGraph portals(int n) {
  std::vector<Portal> out;
  for (int i = 1; i <= n; ++i) out.push_back({"p" + std::to_string(i), {float(10 * i), float(i * i)}});
  return insertPortals(emptyGraph(), out);
}

struct CountCase {
  std::string what;
  PortalGraph g;
  std::vector<std::int64_t> degrees;        // per portal, ascending id
  std::vector<std::size_t> fieldsAtLength;  // per portal, ascending id
  std::vector<Field> fields;                // in any order
  ApStats stats;
};

// Degree counts each stored link at both ends: the triangle with 3->1 added gives portal 1 the
// links 1->2, 1->3 and 3->1, so degree 3.
std::vector<CountCase> countCases() {
  const PortalGraph triangle = insertLinks(portals(3), {{1, 2}, {2, 3}, {1, 3}});
  return {
      {"empty graph", emptyGraph(), {}, {}, {}, {0, 0, 0, 0}},
      {"portals without links", portals(3), {0, 0, 0}, {0, 0, 0}, {}, {0, 0, 0, 0}},
      {"triangle", triangle, {2, 2, 2}, {1, 1, 1}, {{1, 2, 3}}, {1311, 2189, 1, 3}},
      {"triangle with 3->1 added", insertLink(triangle, {3, 1}), {3, 2, 3}, {1, 2, 1}, {{1, 2, 3}},
       {1498, 2502, 1, 4}},
      {"all six links of four portals", insertLinks(portals(4), {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}),
       {3, 3, 3, 3}, {3, 3, 3, 3}, {{1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}}, {4122, 6878, 4, 6}},
      {"two portals linked both ways", insertLinks(portals(2), {{1, 2}, {2, 1}}), {2, 2}, {0, 0}, {}, {374, 626, 0, 2}},
      // The side 2->3 stored twice: two links more, still one field.
      {"parallel side", insertLink(triangle, {2, 3}), {2, 3, 3}, {1, 1, 1}, {{1, 2, 3}}, {1498, 2502, 1, 4}},
      // A self-loop is one link; portal 1 becomes its own neighbour and the
      // rules, applied unchanged, yield the one-corner "field" [1].
      {"self-loop", insertLink(portals(2), {1, 1}), {1, 0}, {4, 0}, {{1}}, {937, 1563, 1, 1}},
  };
}

TEST(Fields, CountsOfSmallGraphs) {
  for (const auto& c : countCases()) {
    SCOPED_TRACE(c.what);
    std::vector<std::int64_t> degrees;
    std::vector<std::size_t> fieldsAtLength;
    // The expected vectors rely on labelledNodes giving ids in ascending order.
    for (const auto& [v, portal] : labelledNodes(c.g)) {
      degrees.push_back(degree(c.g, v));
      fieldsAtLength.push_back(fieldsAt(c.g, v).size());
    }
    EXPECT_EQ(degrees, c.degrees);
    EXPECT_EQ(fieldsAtLength, c.fieldsAtLength);
    EXPECT_EQ(linkCount(c.g), c.stats.links);
    // Duplicates and self-loops count once per stored copy, matching the stored list.
    EXPECT_EQ(linkCount(c.g), static_cast<std::int64_t>(storedLinks(c.g).size()));

    std::vector<Field> fields = fieldsOfGraph(c.g);
    // The expected lists are written sorted, so the result is sorted before comparing.
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(fields, c.fields);
    EXPECT_EQ(fieldCount(c.g), c.stats.fields);
    EXPECT_EQ(apStats(c.g), c.stats);
  }
}

// With 1-3 stored both ways, portal 2, opposite that side, sees the field once per direction,
// while portal 1 sees it once.
TEST(Fields, SideStoredBothWaysCountsTwiceOnlyOpposite) {
  const PortalGraph g = insertLinks(portals(3), {{1, 2}, {2, 3}, {1, 3}, {3, 1}});
  std::vector<std::pair<NodeId, NodeId>> at2 = fieldsAt(g, 2);
  std::sort(at2.begin(), at2.end());
  EXPECT_EQ(at2, (std::vector<std::pair<NodeId, NodeId>>{{1, 3}, {3, 1}}));
  EXPECT_EQ(fieldsAt(g, 1), (std::vector<std::pair<NodeId, NodeId>>{{2, 3}}));
}

TEST(Fields, EachFieldOnceInOrderOfFirstCorner) {
  // Two fields sharing the side 2-3; every field appears once, ascending.
  const PortalGraph g = insertLinks(portals(4), {{4, 2}, {3, 4}, {1, 2}, {2, 3}, {3, 1}});
  // Links are given in mixed directions (4->2, 3->1), yet each field comes back with its corners
  // ascending.
  const std::vector<Field> fields = fieldsOfGraph(g);
  EXPECT_EQ(fields, (std::vector<Field>{{1, 2, 3}, {2, 3, 4}}));
}

}  // namespace
}  // namespace korvane
