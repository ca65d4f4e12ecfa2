#pragma once

#include <string>
#include <vector>

#include "engine/portal_graph.h"

namespace korvane {

// The whole graph file: the header, one node line per portal in ascending
// id, one edge line per stored link in storedLinks order, the closing line.
std::string graphToDot(const PortalGraph& graph);

// "N<source> -> N<target>\n" for each link, in list order.
std::string edgeLines(const std::vector<Link>& links);

}  // namespace korvane
