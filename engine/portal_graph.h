#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/node_map.h"
#include "engine/portal.h"

namespace korvane {

// A stored directed link.
struct Link {
  NodeId source;
  NodeId target;
  friend bool operator==(const Link&, const Link&) = default;
};

// What insertContext inserts and decompose returns.
struct NodeContext {
  Adjacency pred;
  NodeId id;
  Portal portal;
  Adjacency succ;
};

// A container error: "Node Exception, Node: 7", "Match Exception, Empty Graph", ...
class GraphError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A directed graph of portals; an immutable value. Every operation returns a
// new graph and leaves its argument usable.
class PortalGraph {
 public:
  PortalGraph() = default;  // the empty graph
  explicit PortalGraph(NodeMap nodes) : nodes_(std::move(nodes)) {}
  const NodeMap& nodes() const { return nodes_; }

 private:
  NodeMap nodes_;
};

// --- container --------------------------------------------------------------
PortalGraph emptyGraph();
bool isEmptyGraph(const PortalGraph& g);
std::size_t nodeCount(const PortalGraph& g);
NodeId largestNodeId(const PortalGraph& g);  // throws on the empty graph
std::vector<std::pair<NodeId, Portal>> labelledNodes(const PortalGraph& g);
std::vector<Link> storedLinks(const PortalGraph& g);

PortalGraph insertContext(const PortalGraph& g, const NodeContext& context);
std::pair<std::optional<NodeContext>, PortalGraph> decompose(const PortalGraph& g, NodeId v);
NodeContext nodeContext(const PortalGraph& g, NodeId v);
std::pair<NodeContext, PortalGraph> decomposeRoot(const PortalGraph& g);

// f(context, accumulated) over the root-by-root decomposition c1..cn of g,
// applied to cn first and c1 last. Iterative: no recursion per portal.
std::vector<NodeContext> rootDecomposition(const PortalGraph& g);
template <class T, class F>
T foldContexts(F&& f, T u, const PortalGraph& g) {
  std::vector<NodeContext> contexts = rootDecomposition(g);
  for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) u = f(*it, std::move(u));
  return u;
}

PortalGraph insertLink(const PortalGraph& g, Link link);
PortalGraph insertLinks(const PortalGraph& g, const std::vector<Link>& links);
PortalGraph deleteLink(const PortalGraph& g, Link link);
PortalGraph deleteLinks(const PortalGraph& g, const std::vector<Link>& links);

Adjacency incomingEntries(const NodeContext& c);
Adjacency outgoingEntries(const NodeContext& c);

// The record stored for v, without decomposing; nullptr when v is absent.
const NodeRecord* findNode(const PortalGraph& g, NodeId v);
// The portal of v; throws "Match Exception, Node: v" when absent.
const Portal& portalOf(const PortalGraph& g, NodeId v);

// --- engine operations ------------------------------------------------------
NodeId newNodeId(const PortalGraph& g);
PortalGraph insertPortals(const PortalGraph& g, const std::vector<Portal>& portals);
PortalGraph clearLinks(const PortalGraph& g);
bool nodeListsEqual(const Adjacency& a, const Adjacency& b);
PortalGraph symmetrizeStep(const NodeContext& c, const PortalGraph& h);
PortalGraph undirectedView(const PortalGraph& g);

// The node map's shape as text (see NodeMap::shapeText).
std::string nodeMapShape(const PortalGraph& g);
// True when both graphs have the same tree shape and, node for node, the
// same lists, names and position bits.
bool identicalGraphs(const PortalGraph& a, const PortalGraph& b);

}  // namespace korvane
