#pragma once

#include <string>

#include "engine/portal_graph.h"

namespace korvane {

// Between two neighbour names: every neighbour after the first starts a new,
// tab-indented line.
inline constexpr const char* linkSeparator = ",\n\t";

// One line per linked portal, in ascending identifier order: its name, its
// stored link count as "(n keys max)", and its neighbours in the order of the
// undirected view. Portals without links have no line; lines are joined by
// "\n" with none after the last.
std::string portalLinksText(const PortalGraph& g);

}  // namespace korvane
