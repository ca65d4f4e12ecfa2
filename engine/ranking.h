#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/portal_graph.h"

namespace korvane {

// Lexicographic: first components, then second; -1, 0 or 1.
int comparePairs(std::pair<std::int64_t, std::int64_t> a, std::pair<std::int64_t, std::int64_t> b);
std::vector<NodeId> rankPortals(const PortalGraph& g);  // most important first
std::vector<Portal> portalRanking(const PortalGraph& g);

}  // namespace korvane
