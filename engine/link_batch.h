#pragma once

#include <utility>
#include <vector>

#include "engine/node_map.h"
#include "engine/portal_graph.h"

namespace korvane {

// Every record that inserting the links with insertLink, the last element
// first, changes, as it ends up: computed in one pass instead of rewriting a
// portal's lists once per link. Each source and target must be in nodes.
std::vector<std::pair<NodeId, NodeRecord>> recordsAfterLinks(const NodeMap& nodes,
                                                             const std::vector<Link>& links);

}  // namespace korvane
