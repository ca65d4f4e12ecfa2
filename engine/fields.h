#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/portal_graph.h"

namespace korvane {

// The ascending identifiers of three pairwise linked portals.
using Field = std::vector<NodeId>;

struct ApStats {
  std::int64_t enemyAp = 0;
  std::int64_t friendlyAp = 0;
  std::int64_t fields = 0;
  std::int64_t links = 0;
  friend bool operator==(const ApStats&, const ApStats&) = default;
};

std::int64_t degree(const PortalGraph& g, NodeId v);
std::int64_t linkCount(const PortalGraph& g);
std::vector<std::pair<NodeId, NodeId>> fieldsAt(const PortalGraph& g, NodeId v);
// fieldsAt with view = undirectedView(g) already built: callers that ask about
// every portal build the view once instead of once per portal.
std::vector<std::pair<NodeId, NodeId>> fieldsAtInView(const PortalGraph& g, const PortalGraph& view,
                                                      NodeId v);
std::vector<Field> fieldsOfGraph(const PortalGraph& g);
std::int64_t fieldCount(const PortalGraph& g);
ApStats apStats(const PortalGraph& g);

}  // namespace korvane
