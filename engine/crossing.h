#pragma once

#include "engine/portal_graph.h"
#include "engine/vec.h"

namespace korvane {

// Strict crossing of segment p1-p2 with segment p3-p4 in single precision;
// touching, collinear, parallel and NaN cases give false.
bool segmentsCross(Vec p1, Vec p2, Vec p3, Vec p4);
bool segmentsCross(const std::pair<Portal, Portal>& first, const std::pair<Portal, Portal>& second);

// Whether the segment from portal a to portal b crosses a stored link of g.
bool crossesExisting(const PortalGraph& g, NodeId a, NodeId b);

}  // namespace korvane
