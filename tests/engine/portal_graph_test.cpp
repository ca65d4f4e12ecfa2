/*
 * Tests the persistent portal graph: portals numbered from 1 in a balanced node map, successor and
 * predecessor lists whose order depends on how the links were inserted, deletion, decomposition
 * into node contexts, the undirected view and the exact error texts. Each operation returns a new
 * graph and leaves its argument unchanged, which several tests check against a copy they kept. The
 * pentagon of five portals is used both for the order of decomposition and for the undirected
 * view.
 */
#include "engine/portal_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/graph_helpers.h"

namespace korvane {
namespace {

using testing::errorText;
using testing::portals;

// Returns a copy of the list, so the caller can keep it after the graph is gone.
Adjacency succOf(const PortalGraph& g, NodeId v) { return findNode(g, v)->succ; }
Adjacency predOf(const PortalGraph& g, NodeId v) { return findNode(g, v)->pred; }

// The five-portal example whose undirected view and decomposition order
// decide the "Portal Links" text.
PortalGraph pentagon() {
  return insertLinks(portals(5), {{1, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 1}});
}

TEST(PortalGraph, InsertPortalsNumbersFromOne) {
  EXPECT_EQ(newNodeId(emptyGraph()), 1);
  const PortalGraph g = portals(3);
  EXPECT_EQ(nodeCount(g), 3u);
  EXPECT_EQ(newNodeId(g), 4);
  const auto nodes = labelledNodes(g);
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].first, 1);
  EXPECT_EQ(nodes[0].second.name, "p1");
  EXPECT_EQ(nodes[2].first, 3);
  // Inserting an empty list of portals gives a graph identical to the one passed in.
  EXPECT_TRUE(identicalGraphs(insertPortals(g, {}), g));
}

TEST(PortalGraph, ShapesAfterAscendingInserts) {
  // The shape text writes key(left,right), a leaf as its bare key and "-" for an empty subtree;
  // with 10 portals, 9 has only a right child, 10.
  const std::vector<std::pair<int, std::string>> cases = {
      {3, "2(1,3)"},
      {5, "2(1,4(3,5))"},
      {7, "4(2(1,3),6(5,7))"},
      {10, "4(2(1,3),8(6(5,7),9(-,10)))"},
  };
  for (const auto& [n, shape] : cases) EXPECT_EQ(nodeMapShape(portals(n)), shape) << n;
}

TEST(PortalGraph, InsertLinkPutsTargetInFront) {
  // Each insertLink puts its target at the front, so inserting 1->2 and then 1->3 leaves
  // successors {3, 2}, and storedLinks follows that order.
  const PortalGraph one = insertLink(insertLink(portals(3), {1, 2}), {1, 3});
  EXPECT_EQ(succOf(one, 1), (Adjacency{3, 2}));
  EXPECT_EQ(storedLinks(one), (std::vector<Link>{{1, 3}, {1, 2}}));

  // The batch inserts its last link first, so the same two links end in file order {2, 3}.
  const PortalGraph many = insertLinks(portals(3), {{1, 2}, {1, 3}});
  EXPECT_EQ(succOf(many, 1), (Adjacency{2, 3}));
  EXPECT_EQ(storedLinks(many), (std::vector<Link>{{1, 2}, {1, 3}}));
}

TEST(PortalGraph, InsertLinksMovesLaterSourcesToTheFront) {
  // Read in file order 1->2, 3->2, 3->1: portal 3 ends with targets 1, 2.
  const PortalGraph g = insertLinks(portals(3), {{1, 2}, {3, 2}, {3, 1}});
  EXPECT_EQ(succOf(g, 3), (Adjacency{1, 2}));
  EXPECT_EQ(storedLinks(g), (std::vector<Link>{{1, 2}, {3, 1}, {3, 2}}));
}

TEST(PortalGraph, ParallelLinksAndDeletion) {
  const PortalGraph twice = insertLink(insertLink(portals(2), {1, 2}), {1, 2});
  EXPECT_EQ(storedLinks(twice), (std::vector<Link>{{1, 2}, {1, 2}}));
  EXPECT_EQ(predOf(twice, 2), (Adjacency{1, 1}));
  // Deleting {1, 2} removes both parallel copies from both sides.
  const PortalGraph none = deleteLink(twice, {1, 2});
  EXPECT_TRUE(storedLinks(none).empty());
  EXPECT_TRUE(predOf(none, 2).empty());

  const PortalGraph forward = insertLink(portals(2), {1, 2});
  // Only the given direction is removed: deleting 2->1 leaves 1->2 in place.
  EXPECT_EQ(storedLinks(deleteLink(forward, {2, 1})), (std::vector<Link>{{1, 2}}));
  // Deleting a link whose source is absent gives back the same graph, where insertLink with an
  // absent source throws a Match error.
  EXPECT_TRUE(identicalGraphs(deleteLink(forward, {9, 1}), forward));
}

TEST(PortalGraph, DeleteLinksGoesLastFirst) {
  const PortalGraph g = insertLinks(portals(4), {{1, 2}, {1, 3}, {2, 3}, {4, 1}});
  const PortalGraph fewer = deleteLinks(g, {{1, 3}, {4, 1}});
  EXPECT_EQ(storedLinks(fewer), (std::vector<Link>{{1, 2}, {2, 3}}));
}

TEST(PortalGraph, RepeatedEntriesReachTheirNeighbourEachTime) {
  const PortalGraph g = insertLinks(portals(3), {{2, 3}});
  // Node 4 comes with predecessors {2, 3, 2} and successors {3, 3, 1}, so 2 gains 4 twice as a
  // successor and 3 gains 4 twice as a predecessor.
  const PortalGraph with = insertContext(g, {{2, 3, 2}, 4, {"d", {}}, {3, 3, 1}});
  EXPECT_EQ(succOf(with, 2), (Adjacency{4, 4, 3}));
  EXPECT_EQ(succOf(with, 3), (Adjacency{4}));
  EXPECT_EQ(predOf(with, 3), (Adjacency{4, 4, 2}));
  EXPECT_EQ(predOf(with, 1), (Adjacency{4}));
  // Decomposing removes 4 together with every entry of 4 in its neighbours' lists, and the lists
  // return to their earlier state.
  const auto [context, rest] = decompose(with, 4);
  ASSERT_TRUE(context.has_value());
  EXPECT_EQ(context->pred, (Adjacency{2, 3, 2}));
  EXPECT_EQ(succOf(rest, 2), (Adjacency{3}));
  EXPECT_EQ(predOf(rest, 3), (Adjacency{2}));
  EXPECT_TRUE(predOf(rest, 1).empty());
}

TEST(PortalGraph, DecomposeAndContexts) {
  const PortalGraph g = portals(3);
  // Decomposing an absent identifier gives no context and the graph unchanged, while nodeContext
  // throws a Match error for the same identifier.
  const auto [none, same] = decompose(g, 7);
  EXPECT_FALSE(none.has_value());
  EXPECT_TRUE(identicalGraphs(same, g));
  EXPECT_EQ(errorText([&] { nodeContext(g, 7); }), "Match Exception, Node: 7");

  const PortalGraph both = insertLinks(portals(2), {{1, 2}, {2, 1}});
  // Taking out node 1 removes 2's entries for 1 in both directions and leaves one node behind.
  const auto [context, rest] = decompose(both, 1);
  ASSERT_TRUE(context.has_value());
  EXPECT_EQ(context->pred, (Adjacency{2}));
  EXPECT_EQ(context->succ, (Adjacency{2}));
  EXPECT_TRUE(predOf(rest, 2).empty());
  EXPECT_TRUE(succOf(rest, 2).empty());
  EXPECT_EQ(nodeCount(rest), 1u);
}

TEST(PortalGraph, SelfLoopShowsOnceOnEachSide) {
  const PortalGraph g = insertLink(portals(2), {1, 1});
  EXPECT_EQ(succOf(g, 1), (Adjacency{1}));
  EXPECT_EQ(predOf(g, 1), (Adjacency{1}));
  // The context keeps the loop only on its successor side, yet incomingEntries and outgoingEntries
  // each give it once.
  const NodeContext c = nodeContext(g, 1);
  EXPECT_TRUE(c.pred.empty());
  EXPECT_EQ(c.succ, (Adjacency{1}));
  EXPECT_EQ(incomingEntries(c), (Adjacency{1}));
  EXPECT_EQ(outgoingEntries(c), (Adjacency{1}));
  EXPECT_TRUE(storedLinks(deleteLink(g, {1, 1})).empty());
}

TEST(PortalGraph, ErrorTexts) {
  const PortalGraph g = portals(3);
  // An identifier that is already taken gives a Node error, an absent neighbour an Edge error, and
  // an absent link source or an empty graph a Match error.
  EXPECT_EQ(errorText([&] { insertContext(g, {{}, 2, {}, {}}); }), "Node Exception, Node: 2");
  EXPECT_EQ(errorText([&] { insertContext(g, {{5}, 4, {}, {}}); }), "Edge Exception, Node: 5");
  EXPECT_EQ(errorText([&] { insertContext(g, {{}, 4, {}, {6}}); }), "Edge Exception, Node: 6");
  EXPECT_EQ(errorText([&] { insertLink(g, {1, 5}); }), "Edge Exception, Node: 5");
  EXPECT_EQ(errorText([&] { insertLink(g, {8, 1}); }), "Match Exception, Node: 8");
  EXPECT_EQ(errorText([&] { decomposeRoot(emptyGraph()); }), "Match Exception, Empty Graph");
  EXPECT_EQ(errorText([&] { largestNodeId(emptyGraph()); }), "Match Exception, Empty Graph");
  // A failed operation leaves its argument as it was.
  EXPECT_EQ(storedLinks(g).size(), 0u);
  EXPECT_EQ(nodeCount(g), 3u);
}

TEST(PortalGraph, ValuesAreNotChangedByOperations) {
  const PortalGraph before = portals(4);
  const std::string shape = nodeMapShape(before);
  // before is read again after the insertion to show that it still has no links and the same
  // shape.
  const PortalGraph after = insertLinks(before, {{1, 2}, {3, 4}, {2, 3}});
  EXPECT_TRUE(storedLinks(before).empty());
  EXPECT_EQ(nodeMapShape(before), shape);
  EXPECT_EQ(storedLinks(after).size(), 3u);
}

TEST(PortalGraph, WorkedExampleUndirectedView) {
  const PortalGraph g = pentagon();
  // The shape differs from portals(5)'s 2(1,4(3,5)), so the node map of the linked graph is shaped
  // differently.
  EXPECT_EQ(nodeMapShape(g), "4(2(1,3),5)");
  EXPECT_EQ(storedLinks(g), (std::vector<Link>{{1, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}));
  EXPECT_EQ(predOf(g, 3), (Adjacency{1, 2}));

  std::vector<NodeId> order;
  for (const NodeContext& c : rootDecomposition(g)) order.push_back(c.id);
  EXPECT_EQ(order, (std::vector<NodeId>{4, 3, 2, 1, 5}));

  const PortalGraph view = undirectedView(g);
  // In the view each node has equal successor and predecessor lists: node 1 gets 2 and 3 from its
  // outgoing links and 5 from 5->1.
  const std::vector<Adjacency> expected = {{3, 2, 5}, {3, 1}, {4, 1, 2}, {3, 5}, {4, 1}};
  for (NodeId v = 1; v <= 5; ++v) {
    EXPECT_EQ(succOf(view, v), expected[v - 1]) << v;
    EXPECT_EQ(predOf(view, v), expected[v - 1]) << v;
  }
  EXPECT_TRUE(isEmptyGraph(undirectedView(emptyGraph())));
  // Portals without links stay in the view with empty lists.
  const PortalGraph lonely = undirectedView(portals(2));
  EXPECT_TRUE(succOf(lonely, 1).empty());
}

TEST(PortalGraph, ClearLinksKeepsPortals) {
  const PortalGraph cleared = clearLinks(pentagon());
  EXPECT_TRUE(storedLinks(cleared).empty());
  EXPECT_EQ(labelledNodes(cleared).size(), 5u);
  // The portal data survives clearing: portal 3 is still named p3.
  EXPECT_EQ(portalOf(cleared, 3).name, "p3");
  for (NodeId v = 1; v <= 5; ++v) EXPECT_TRUE(predOf(cleared, v).empty());
  EXPECT_TRUE(isEmptyGraph(clearLinks(emptyGraph())));
}

TEST(PortalGraph, NodeListsEqual) {
  EXPECT_TRUE(nodeListsEqual({1, 2, 3}, {1, 2, 3}));
  // Equality is sensitive to order and to length.
  EXPECT_FALSE(nodeListsEqual({1, 2, 3}, {3, 2, 1}));
  EXPECT_FALSE(nodeListsEqual({1, 2}, {1, 2, 3}));
}

// Nothing may recurse once per portal.
TEST(PortalGraph, LargeGraphsDoNotExhaustTheStack) {
  // With 200000 portals, any step that recursed once per portal would go 200000 calls deep.
  const int n = 200000;
  std::vector<Portal> many(n, Portal{"x", {1, 1}});
  PortalGraph g = insertPortals(emptyGraph(), many);
  EXPECT_EQ(nodeCount(g), static_cast<std::size_t>(n));
  std::vector<Link> chain;
  // A chain of 1999 links from 1 to 2000, so node 2 has neighbours 1 and 3 in the view.
  for (NodeId v = 1; v < 2000; ++v) chain.push_back({v, v + 1});
  g = insertLinks(g, chain);
  const PortalGraph view = undirectedView(g);
  EXPECT_EQ(nodeCount(view), static_cast<std::size_t>(n));
  EXPECT_EQ(succOf(view, 2).size(), 2u);
  EXPECT_TRUE(storedLinks(clearLinks(g)).empty());
}

}  // namespace
}  // namespace korvane
