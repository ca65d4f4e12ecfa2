/*
 * Stores a directed portal graph as a persistent node map, where each node's record holds its
 * predecessor list, its portal and its successor list. A link appears as the target in its
 * source's successor list and as the source in its target's predecessor list. Single-node edits
 * decompose a node into a context, change the context and insert it again. Batch operations build
 * the node-map shape that the same edits made one link at a time would leave, because
 * identicalGraphs compares that shape. Failures throw GraphError with fixed message texts.
 */
#include "engine/portal_graph.h"

#include <algorithm>
#include <bit>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/link_batch.h"

namespace korvane {
namespace {

std::string idText(NodeId v) { return std::to_string(v); }

GraphError nodeError(NodeId v) { return GraphError("Node Exception, Node: " + idText(v)); }
GraphError edgeError(NodeId v) { return GraphError("Edge Exception, Node: " + idText(v)); }
GraphError matchError(NodeId v) { return GraphError("Match Exception, Node: " + idText(v)); }
GraphError emptyGraphError() { return GraphError("Match Exception, Empty Graph"); }

// Used to drop a node's entries for itself, that is its self-loops.
Adjacency without(const Adjacency& list, NodeId v) {
  Adjacency out;
  out.reserve(list.size());
  for (NodeId e : list)
    if (e != v) out.push_back(e);
  return out;
}

bool contains(const Adjacency& list, NodeId v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// The distinct entries of list, in order of first occurrence, each with how
// often it occurs: a link stored many times touches its neighbour once.
std::vector<std::pair<NodeId, std::size_t>> entryCounts(const Adjacency& list) {
  std::vector<std::pair<NodeId, std::size_t>> counts;
  std::unordered_map<NodeId, std::size_t> index;
  for (NodeId e : list) {
    const auto [at, added] = index.try_emplace(e, counts.size());
    if (added) counts.emplace_back(e, 0);
    ++counts[at->second].second;
  }
  return counts;
}

// Puts v in front of the successor (or predecessor) list of each entry w of
// neighbours, once per occurrence of w.
NodeMap prependToEach(NodeMap map, const Adjacency& neighbours, NodeId v, Adjacency NodeRecord::*list) {
  for (const auto& [w, times] : entryCounts(neighbours)) {
    const NodeRecord* record = map.find(w);
    if (!record) throw edgeError(w);
    auto changed = std::make_shared<NodeRecord>(*record);
    Adjacency& entries = (*changed).*list;
    entries.insert(entries.begin(), times, v);
    map = map.replace(w, std::move(changed));
  }
  return map;
}

// Removes every entry v from the successor (or predecessor) list of w.
NodeMap eraseFrom(const NodeMap& map, NodeId w, NodeId v, Adjacency NodeRecord::*list) {
  const NodeRecord* record = map.find(w);
  // Returns the map untouched when there is nothing to erase, so no record is replaced.
  if (!record || !contains((*record).*list, v)) return map;
  auto changed = std::make_shared<NodeRecord>(*record);
  std::erase((*changed).*list, v);
  return map.replace(w, std::move(changed));
}

// The entries of list in order, each node once, at its first occurrence.
Adjacency firstOccurrences(const Adjacency& list) {
  Adjacency out;
  out.reserve(list.size());
  std::unordered_set<NodeId> seen;
  for (NodeId e : list)
    if (seen.insert(e).second) out.push_back(e);
  return out;
}

// The node map after decomposing and re-inserting the source of each link,
// the last link first, as inserting or deleting the links one at a time does.
NodeMap reinsertSources(NodeMap map, const std::vector<Link>& links) {
  for (auto it = links.rbegin(); it != links.rend(); ++it) map = map.reinserted(it->source);
  return map;
}

NodeMap withRecords(NodeMap map, std::vector<std::pair<NodeId, NodeRecord>> records) {
  for (auto& [id, record] : records) map = map.replace(id, std::make_shared<const NodeRecord>(std::move(record)));
  return map;
}

bool samePosition(Vec a, Vec b) {
  // Compares bit patterns: 0.0 and -0.0 differ, and a NaN matches the same NaN bits.
  return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
         std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
}

}  // namespace

PortalGraph emptyGraph() { return PortalGraph(); }

bool isEmptyGraph(const PortalGraph& g) { return g.nodes().empty(); }

std::size_t nodeCount(const PortalGraph& g) { return g.nodes().size(); }

NodeId largestNodeId(const PortalGraph& g) {
  if (isEmptyGraph(g)) throw emptyGraphError();
  return g.nodes().largestId();
}

std::vector<std::pair<NodeId, Portal>> labelledNodes(const PortalGraph& g) {
  std::vector<std::pair<NodeId, Portal>> out;
  out.reserve(nodeCount(g));
  g.nodes().forEach([&](NodeId id, const NodeRecord& r) { out.emplace_back(id, r.portal); });
  return out;
}

std::vector<Link> storedLinks(const PortalGraph& g) {
  std::vector<Link> out;
  g.nodes().forEach([&](NodeId id, const NodeRecord& r) {
    for (NodeId w : r.succ) out.push_back({id, w});
  });
  return out;
}

PortalGraph insertContext(const PortalGraph& g, const NodeContext& c) {
  // Reinserting an identifier that is already present throws nodeError.
  if (g.nodes().find(c.id)) throw nodeError(c.id);
  NodeMap map = g.nodes().insert(c.id, std::make_shared<const NodeRecord>(
                                           NodeRecord{c.pred, c.portal, c.succ}));
  // Each neighbour gets the new node prepended once for every time it occurs in the context's
  // lists.
  map = prependToEach(std::move(map), c.pred, c.id, &NodeRecord::succ);
  map = prependToEach(std::move(map), c.succ, c.id, &NodeRecord::pred);
  return PortalGraph(std::move(map));
}

std::pair<std::optional<NodeContext>, PortalGraph> decompose(const PortalGraph& g, NodeId v) {
  auto [map, record] = g.nodes().remove(v);
  // An absent node leaves the graph as it was, with no context.
  if (!record) return {std::nullopt, g};
  // Self-loops stay only in succ, so each one shows up once in the context. incomingEntries and
  // outgoingEntries add them back.
  Adjacency pred = without(record->pred, v);
  const Adjacency succ = without(record->succ, v);
  // One erase per distinct neighbour removes every entry of v from that neighbour's list.
  for (const auto& [w, times] : entryCounts(succ)) map = eraseFrom(map, w, v, &NodeRecord::pred);
  for (const auto& [w, times] : entryCounts(pred)) map = eraseFrom(map, w, v, &NodeRecord::succ);
  return {NodeContext{std::move(pred), v, record->portal, record->succ}, PortalGraph(std::move(map))};
}

NodeContext nodeContext(const PortalGraph& g, NodeId v) {
  const NodeRecord* record = findNode(g, v);
  // Unlike decompose, an absent node throws here.
  if (!record) throw matchError(v);
  return NodeContext{without(record->pred, v), v, record->portal, record->succ};
}

std::pair<NodeContext, PortalGraph> decomposeRoot(const PortalGraph& g) {
  if (isEmptyGraph(g)) throw emptyGraphError();
  auto [context, rest] = decompose(g, g.nodes().rootId());
  return {std::move(*context), std::move(rest)};
}

std::vector<NodeContext> rootDecomposition(const PortalGraph& g) {
  std::vector<NodeContext> contexts;
  contexts.reserve(nodeCount(g));
  PortalGraph rest = g;
  // Peels off the root until nothing is left, so contexts come out in root order and each refers
  // only to nodes still present after it.
  while (!isEmptyGraph(rest)) {
    auto [context, smaller] = decomposeRoot(rest);
    contexts.push_back(std::move(context));
    rest = std::move(smaller);
  }
  return contexts;
}

PortalGraph insertLink(const PortalGraph& g, Link link) {
  auto [context, rest] = decompose(g, link.source);
  if (!context) throw matchError(link.source);
  // The new link goes at the front of the source's successors. insertContext then prepends the
  // source in the target's predecessor list.
  context->succ.insert(context->succ.begin(), link.target);
  return insertContext(rest, *context);
}

PortalGraph insertLinks(const PortalGraph& g, const std::vector<Link>& links) {
  // Fails where inserting one link at a time would: on the first link
  // inserted whose source, then whose target, is absent.
  for (auto it = links.rbegin(); it != links.rend(); ++it) {
    // Checked last link first, the order in which the links are inserted, with the source before
    // the target, so the same error surfaces.
    if (!findNode(g, it->source)) throw matchError(it->source);
    if (!findNode(g, it->target)) throw edgeError(it->target);
  }
  return PortalGraph(withRecords(reinsertSources(g.nodes(), links), recordsAfterLinks(g.nodes(), links)));
}

PortalGraph deleteLink(const PortalGraph& g, Link link) {
  auto [context, rest] = decompose(g, link.source);
  // A missing source is not an error here, unlike insertLink.
  if (!context) return g;
  // Erases every entry for the target, so a link stored several times goes entirely.
  std::erase(context->succ, link.target);
  return insertContext(rest, *context);
}

PortalGraph deleteLinks(const PortalGraph& g, const std::vector<Link>& links) {
  PortalGraph out = g;
  // Last link first, matching insertLinks.
  for (auto it = links.rbegin(); it != links.rend(); ++it) out = deleteLink(out, *it);
  return out;
}

Adjacency incomingEntries(const NodeContext& c) {
  Adjacency out = c.pred;
  // decompose removes self entries from pred, so a self-loop still counts as incoming through
  // succ.
  for (NodeId e : c.succ)
    if (e == c.id) out.push_back(e);
  return out;
}

Adjacency outgoingEntries(const NodeContext& c) {
  Adjacency out = c.succ;
  for (NodeId e : c.pred)
    if (e == c.id) out.push_back(e);
  return out;
}

const NodeRecord* findNode(const PortalGraph& g, NodeId v) { return g.nodes().find(v); }

const Portal& portalOf(const PortalGraph& g, NodeId v) {
  const NodeRecord* record = findNode(g, v);
  if (!record) throw matchError(v);
  return record->portal;
}

// Identifiers 1, 2 and 5 give 6; the empty graph gives 1.
NodeId newNodeId(const PortalGraph& g) { return isEmptyGraph(g) ? 1 : largestNodeId(g) + 1; }

PortalGraph insertPortals(const PortalGraph& g, const std::vector<Portal>& portals) {
  PortalGraph out = g;
  // Each portal gets the identifier after the current largest, in list order.
  for (const Portal& q : portals) out = insertContext(out, NodeContext{{}, newNodeId(out), q, {}});
  return out;
}

// The shape is the one deleteLinks (g, storedLinks (g)) leaves; the next
// search decomposes the graph in that order.
PortalGraph clearLinks(const PortalGraph& g) {
  std::vector<std::pair<NodeId, NodeRecord>> unlinked;
  g.nodes().forEach([&](NodeId id, const NodeRecord& r) {
    // Only nodes that have a link get a new record; the others keep their shared records.
    if (!r.pred.empty() || !r.succ.empty()) unlinked.emplace_back(id, NodeRecord{{}, r.portal, {}});
  });
  return PortalGraph(withRecords(reinsertSources(g.nodes(), storedLinks(g)), std::move(unlinked)));
}

bool nodeListsEqual(const Adjacency& a, const Adjacency& b) { return a == b; }

PortalGraph symmetrizeStep(const NodeContext& c, const PortalGraph& h) {
  Adjacency both = c.pred;
  both.insert(both.end(), c.succ.begin(), c.succ.end());
  // Predecessors [2] and successors [3, 2] give [2, 3], used as both lists, so each neighbour is
  // linked both ways once.
  const Adjacency ps = firstOccurrences(both);
  // The fold adds the last context first, so each context's neighbours, which are all later in
  // root order, are already in h when prependToEach looks for them.
  return insertContext(h, NodeContext{ps, c.id, c.portal, ps});
}

PortalGraph undirectedView(const PortalGraph& g) {
  return foldContexts([](const NodeContext& c, PortalGraph h) { return symmetrizeStep(c, h); },
                      emptyGraph(), g);
}

std::string nodeMapShape(const PortalGraph& g) { return g.nodes().shapeText(); }

bool identicalGraphs(const PortalGraph& a, const PortalGraph& b) {
  // A cheap rejection before the node-by-node walk, which also guarantees left has an entry for
  // each node of b.
  if (nodeCount(a) != nodeCount(b) || nodeMapShape(a) != nodeMapShape(b)) return false;
  std::vector<std::pair<NodeId, const NodeRecord*>> left;
  a.nodes().forEach([&](NodeId id, const NodeRecord& r) { left.emplace_back(id, &r); });
  std::size_t i = 0;
  bool same = true;
  b.nodes().forEach([&](NodeId id, const NodeRecord& r) {
    // Both maps have the same shape, so their walks pair up nodes in the same order.
    const auto& [otherId, other] = left[i++];
    same = same && id == otherId && r.pred == other->pred && r.succ == other->succ &&
           r.portal.name == other->portal.name && samePosition(r.portal.pos, other->portal.pos);
  });
  return same;
}

}  // namespace korvane
