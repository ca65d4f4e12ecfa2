#include "engine/crossing.h"

#include <vector>

namespace korvane {

bool segmentsCross(const std::pair<Portal, Portal>& first, const std::pair<Portal, Portal>& second) {
  return segmentsCross(first.first.pos, first.second.pos, second.first.pos, second.second.pos);
}

bool crossesExisting(const PortalGraph& g, NodeId a, NodeId b) {
  const std::vector<Link> links = storedLinks(g);
  if (links.empty()) return false;
  const Vec pa = portalOf(g, a).pos;
  const Vec pb = portalOf(g, b).pos;
  for (const Link& link : links) {
    // Links sharing an end with the candidate are tested too: the arithmetic decides them.
    if (segmentsCross(pa, pb, portalOf(g, link.source).pos, portalOf(g, link.target).pos)) return true;
  }
  return false;
}

}  // namespace korvane
