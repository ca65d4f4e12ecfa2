/*
 * Finds fields, triples of pairwise linked portals, and counts links in a portal graph.
 * fieldsAtInView pairs each neighbour x of a portal, taken from the undirected view, with each
 * neighbour c that x stores a link to. fieldsOfGraph runs that over every labelled portal with the
 * view built once, and keeps each corner set at its first discovery. apStats combines the
 * stored-link count with the field count.
 */
#include "engine/fields.h"

#include <algorithm>
#include <set>

namespace korvane {
namespace {

bool contains(const Adjacency& list, NodeId v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// The corners of a field as a set: ascending, without repeats.
Field cornerSet(NodeId v, NodeId x, NodeId c) {
  // Repeated corners, as a self-loop gives, leave a set of one or two identifiers.
  Field corners{v, x, c};
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  return corners;
}

}  // namespace

std::int64_t degree(const PortalGraph& g, NodeId v) {
  const NodeContext c = nodeContext(g, v);
  return static_cast<std::int64_t>(c.pred.size() + c.succ.size());
}

std::int64_t linkCount(const PortalGraph& g) {
  std::int64_t links = 0;
  for (const auto& [v, portal] : labelledNodes(g))
    links += static_cast<std::int64_t>(incomingEntries(nodeContext(g, v)).size());
  return links;
}

std::vector<std::pair<NodeId, NodeId>> fieldsAt(const PortalGraph& g, NodeId v) {
  return fieldsAtInView(g, undirectedView(g), v);
}

std::vector<std::pair<NodeId, NodeId>> fieldsAtInView(const PortalGraph& g, const PortalGraph& view,
                                                      NodeId v) {
  // Neighbours come from the undirected view; the closing side must be stored
  // in g from x to c, so a side stored both ways yields both pairs.
  const Adjacency ns = outgoingEntries(nodeContext(view, v));
  std::vector<std::pair<NodeId, NodeId>> pairs;
  for (NodeId x : ns) {
    const Adjacency targets = outgoingEntries(nodeContext(g, x));
    for (NodeId c : ns)
      if (contains(targets, c)) pairs.emplace_back(x, c);
  }
  return pairs;
}

std::vector<Field> fieldsOfGraph(const PortalGraph& g) {
  const PortalGraph view = undirectedView(g);
  std::vector<Field> kept;
  std::set<Field> seen;
  for (const auto& [v, portal] : labelledNodes(g)) {
    for (const auto& [x, c] : fieldsAtInView(g, view, v)) {
      Field corners = cornerSet(v, x, c);
      // A corner set reached from several portals, or in both orders, is kept only once.
      if (seen.insert(corners).second) kept.push_back(std::move(corners));
    }
  }
  return kept;
}

std::int64_t fieldCount(const PortalGraph& g) { return static_cast<std::int64_t>(fieldsOfGraph(g).size()); }

ApStats apStats(const PortalGraph& g) {
  std::int64_t links = 0;
  for (const auto& [v, portal] : labelledNodes(g))
    links += static_cast<std::int64_t>(outgoingEntries(nodeContext(g, v)).size());
  const std::int64_t fields = fieldCount(g);
  // For example, 3 links and 1 field give 1311 and 2189.
  return ApStats{187 * links + 750 * fields, 313 * links + 1250 * fields, fields, links};
}

}  // namespace korvane
