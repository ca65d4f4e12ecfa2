// insertLinks and clearLinks build their result in one pass; it must be the
// very graph (tree shape, list orders, portals) that inserting or deleting
// the links one at a time gives.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/portal_graph.h"
#include "tests/engine/graph_helpers.h"

namespace korvane {
namespace {

using testing::errorText;
using testing::portals;

// The reference: insertLink of each link, the last one first.
PortalGraph insertOneAtATime(const PortalGraph& g, const std::vector<Link>& links) {
  // Works on a copy, so g is left as it was, and each insertLink returns a new graph that replaces
  // out.
  PortalGraph out = g;
  for (auto it = links.rbegin(); it != links.rend(); ++it) out = insertLink(out, *it);
  return out;
}

// Writes each identifier followed by a space, so an empty list gives an empty string; it is used
// only in failure messages.
std::string listText(const Adjacency& list) {
  std::string out;
  for (NodeId e : list) out += std::to_string(e) + " ";
  return out;
}

// Names the first difference, so that a failing case says what went wrong.
std::string firstDifference(const PortalGraph& got, const PortalGraph& want) {
  // Shapes are compared first; equal shape texts list the same identifiers, so the lookups below
  // find each node in both graphs.
  if (nodeMapShape(got) != nodeMapShape(want))
    return "shape " + nodeMapShape(got) + " instead of " + nodeMapShape(want);
  // Goes through the nodes in want's order and reports the first node whose predecessor or
  // successor list differs in content or order.
  for (const auto& [id, portal] : labelledNodes(want)) {
    const NodeRecord* a = findNode(got, id);
    const NodeRecord* b = findNode(want, id);
    if (a->pred != b->pred) return std::to_string(id) + " pred " + listText(a->pred) + "instead of " + listText(b->pred);
    if (a->succ != b->succ) return std::to_string(id) + " succ " + listText(a->succ) + "instead of " + listText(b->succ);
  }
  // Gives empty text when the graphs are identical; if the shape and every list match but the
  // graphs still differ, the portal data is reported.
  return identicalGraphs(got, want) ? "" : "portals differ";
}

void expectSameAsOneAtATime(const PortalGraph& g, const std::vector<Link>& links, const std::string& name) {
  // The reference and the batch start from the same g, which both leave unchanged.
  const PortalGraph want = insertOneAtATime(g, links);
  const PortalGraph got = insertLinks(g, links);
  EXPECT_TRUE(identicalGraphs(got, want)) << name << ": " << firstDifference(got, want);
}

void expectClearedAsOneAtATime(const PortalGraph& g, const std::string& name) {
  // The reference for clearing deletes every link that storedLinks reports, parallel copies and
  // self-loops included.
  const PortalGraph want = deleteLinks(g, storedLinks(g));
  const PortalGraph got = clearLinks(g);
  EXPECT_TRUE(identicalGraphs(got, want)) << name << ": " << firstDifference(got, want);
}

// Gives n - 1 links from hub to every other portal in ascending order; the hub itself is skipped,
// so there is no self-loop.
std::vector<Link> hubSource(NodeId hub, NodeId n) {
  std::vector<Link> links;
  for (NodeId w = 1; w <= n; ++w)
    if (w != hub) links.push_back({hub, w});
  return links;
}

std::vector<Link> hubTarget(NodeId hub, NodeId n) {
  std::vector<Link> links;
  for (NodeId v = 1; v <= n; ++v)
    if (v != hub) links.push_back({v, hub});
  return links;
}

std::vector<Link> chain(NodeId from, NodeId to) {
  std::vector<Link> links;
  // Steps one identifier at a time towards to: chain(3, 1) gives {3, 2}, {2, 1}, and from == to
  // gives no links.
  for (NodeId v = from; v != to; v += from < to ? 1 : -1) links.push_back({v, from < to ? v + 1 : v - 1});
  return links;
}

// a is taken by value, so the caller's first vector is not changed.
std::vector<Link> joined(std::vector<Link> a, const std::vector<Link>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Portals with identifiers out of order and gaps, holding repeated entries
// and a self-loop, as insertContext can build them.
PortalGraph scatteredGraph() {
  PortalGraph g = emptyGraph();
  // Each portal is inserted with an explicit identifier and no links, so the identifiers arrive
  // out of order, with gaps.
  for (NodeId id : {20, 5, 13, 40, 2, 31, 8}) g = insertContext(g, {{}, id, {"s" + std::to_string(id), {}}, {}});
  // Portal 17 gets predecessor 5 twice and successor 40 twice, which puts repeated entries into
  // its neighbours' lists.
  g = insertContext(g, {{5, 13, 5, 2}, 17, {"c", {1, 2}}, {40, 40, 8}});
  // Adds a self-loop on 17 and links that reach the portals inserted first.
  return insertOneAtATime(g, {{17, 17}, {2, 17}, {31, 5}, {8, 20}});
}

// One batch test: the links are inserted into start, and start is also cleared before and after
// the insertion.
struct Case {
  std::string name;
  PortalGraph start;
  std::vector<Link> links;
};

std::vector<Case> namedCases() {
  // The starting links include a parallel pair 1->2, a self-loop on 2 and the two directions
  // between 5 and 6.
  const PortalGraph linked = insertOneAtATime(portals(8), {{1, 2}, {3, 1}, {2, 2}, {4, 1}, {1, 2}, {5, 6}, {6, 5}});
  return {
      {"no links into portals", portals(5), {}},
      {"no links into a linked graph", linked, {}},
      {"no links into the empty graph", emptyGraph(), {}},
      {"the worked example of a loaded file", portals(3), {{1, 2}, {3, 2}, {3, 1}}},
      {"the five-portal example", portals(5), {{1, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}},
      {"a link to a portal whose own links went in before it", portals(3), {{1, 2}, {1, 3}, {2, 3}}},
      {"a source moves to the front of its predecessors' lists", insertOneAtATime(portals(4), {{1, 2}, {1, 3}}), {{3, 4}}},
      {"parallel links", portals(3), {{1, 2}, {1, 2}, {2, 3}, {1, 2}}},
      {"both directions", portals(3), {{1, 2}, {2, 1}, {1, 2}, {3, 2}, {2, 3}}},
      {"self-loops", portals(4), {{1, 1}, {1, 2}, {2, 2}, {1, 1}, {2, 1}, {3, 3}}},
      {"a self-loop inserted after its portal's other links", portals(3), {{2, 1}, {1, 1}, {1, 3}, {3, 1}}},
      {"hub as source", portals(40), hubSource(1, 40)},
      {"hub in the middle as source", portals(40), hubSource(23, 40)},
      {"hub as target", portals(40), hubTarget(1, 40)},
      {"hub as source and target", portals(30), joined(hubSource(7, 30), hubTarget(7, 30))},
      {"long chain", portals(300), chain(1, 300)},
      {"long chain backwards", portals(300), chain(300, 1)},
      {"links into a linked graph", linked, {{2, 1}, {1, 3}, {7, 1}, {2, 2}, {8, 4}, {6, 5}, {1, 2}}},
      {"links from portals that only had links in", linked, {{2, 7}, {5, 5}, {6, 8}}},
      {"scattered identifiers", scatteredGraph(), {{13, 17}, {17, 2}, {40, 40}, {5, 31}, {17, 8}, {20, 2}}},
  };
}

TEST(LinkBatch, InsertLinksEqualsOneAtATime) {
  for (const Case& c : namedCases()) expectSameAsOneAtATime(c.start, c.links, c.name);
}

TEST(LinkBatch, ClearLinksEqualsDeletingEachStoredLink) {
  for (const Case& c : namedCases()) {
    // Clearing is checked on the starting graph alone and again after the batch has gone in.
    expectClearedAsOneAtATime(c.start, c.name + " (before)");
    expectClearedAsOneAtATime(insertOneAtATime(c.start, c.links), c.name);
  }
}

// Links of a few hundred, drawn so that a hub as source and as target,
// parallel links, both directions and self-loops all occur.
std::vector<Link> randomLinks(std::mt19937& random, NodeId n, int count) {
  // Gives a portal identifier from 1 to n; n must be at least 1.
  const auto any = [&] { return 1 + static_cast<NodeId>(random() % n); };
  // One hub is drawn per call, so kinds 0 and 1 keep reusing the same portal.
  const NodeId hub = any();
  std::vector<Link> links;
  for (int i = 0; i < count; ++i) {
    // Of the eight kinds, 0 and 1 link to or from the hub, 2 repeats an earlier link, 3 reverses
    // one, 4 is a self-loop, and the rest are random pairs. Kinds 2 and 3 fall through to a random
    // pair while the list is still empty.
    const unsigned kind = random() % 8;
    if (kind == 0) {
      links.push_back({hub, any()});
    } else if (kind == 1) {
      links.push_back({any(), hub});
    } else if (kind == 2 && !links.empty()) {
      links.push_back(links[random() % links.size()]);
    } else if (kind == 3 && !links.empty()) {
      const Link l = links[random() % links.size()];
      links.push_back({l.target, l.source});
    } else if (kind == 4) {
      const NodeId v = any();
      links.push_back({v, v});
    } else {
      links.push_back({any(), any()});
    }
  }
  return links;
}

TEST(LinkBatch, RandomBatchesEqualOneAtATime) {
  // A fixed seed makes every round repeatable, and std::mt19937's output sequence is fixed by the
  // standard.
  std::mt19937 random(17);
  for (int round = 0; round < 60; ++round) {
    // n runs from 1 to 120, and a count of 0 also tests an empty start or an empty batch.
    const auto n = static_cast<NodeId>(1 + random() % 120);
    const PortalGraph start = insertOneAtATime(portals(static_cast<int>(n)), randomLinks(random, n, static_cast<int>(random() % 150)));
    const std::vector<Link> links = randomLinks(random, n, static_cast<int>(random() % 400));
    const std::string name = "round " + std::to_string(round);
    expectSameAsOneAtATime(start, links, name);
    expectClearedAsOneAtATime(insertOneAtATime(start, links), name);
  }
}

TEST(LinkBatch, FailsOnTheFirstAbsentPortalInInsertionOrder) {
  struct Failure {
    std::vector<Link> links;
    std::string message;
  };
  // The last element is inserted first; a link's source is looked up before its target.
  const std::vector<Failure> failures = {
      {{{1, 2}, {9, 1}, {1, 8}}, "Edge Exception, Node: 8"},
      {{{9, 1}, {1, 2}, {1, 8}, {7, 3}}, "Match Exception, Node: 7"},
      {{{1, 9}, {9, 1}}, "Match Exception, Node: 9"},
      {{{8, 9}}, "Match Exception, Node: 8"},
      {{{0, 1}, {1, 2}}, "Match Exception, Node: 0"},
      {{{2, -3}, {1, 1}}, "Edge Exception, Node: -3"},
  };
  // Links 1->2 and 3->1 are already there, so the failures occur in a linked graph and not only in
  // bare portals.
  const PortalGraph g = insertOneAtATime(portals(4), {{1, 2}, {3, 1}});
  // Keeps a copy so that the end of the test can show that none of the failed calls changed g.
  const PortalGraph before = g;
  for (const Failure& f : failures) {
    EXPECT_EQ(errorText([&] { insertLinks(g, f.links); }), f.message);
    // The reference must fail with the same text, which ties the batch's error order to
    // one-at-a-time insertion.
    EXPECT_EQ(errorText([&] { insertOneAtATime(g, f.links); }), f.message);
  }
  EXPECT_TRUE(identicalGraphs(g, before));
}

TEST(LinkBatch, RandomFailuresMatchOneAtATime) {
  std::mt19937 random(41);
  for (int round = 0; round < 40; ++round) {
    // At least two portals, so the random links have more than one portal to choose from.
    const auto n = static_cast<NodeId>(2 + random() % 30);
    const PortalGraph start = insertOneAtATime(portals(static_cast<int>(n)), randomLinks(random, n, 20));
    std::vector<Link> links = randomLinks(random, n, 1 + static_cast<int>(random() % 60));
    // One to three links are spoiled by setting their source or target to n + 1 up to n + 3, where
    // no portal exists; the same link may be picked twice, and at least one absent identifier
    // always remains.
    for (int bad = 1 + static_cast<int>(random() % 3); bad > 0; --bad) {
      Link& l = links[random() % links.size()];
      (random() % 2 ? l.source : l.target) = n + 1 + static_cast<NodeId>(random() % 3);
    }
    // Whichever absent identifier is met first, both ways must report the same one with the same
    // error kind.
    EXPECT_EQ(errorText([&] { insertLinks(start, links); }), errorText([&] { insertOneAtATime(start, links); }))
        << "round " << round;
  }
}

}  // namespace
}  // namespace korvane
