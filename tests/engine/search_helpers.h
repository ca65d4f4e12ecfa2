#pragma once

// Small builders shared by the search tests: portals at given positions and
// a generator moved on by plain steps.

#include <string>
#include <vector>

#include "engine/generator.h"
#include "engine/portal_graph.h"

namespace korvane::testing {

// Portals "p1", "p2", ... at the positions, numbered 1 to n in list order.
inline PortalGraph portalsAt(const std::vector<Vec>& positions) {
  std::vector<Portal> portals;
  for (const Vec& pos : positions) portals.push_back({"p" + std::to_string(portals.size() + 1), pos});
  return insertPortals(emptyGraph(), portals);
}

// The generator reached after `steps` plain steps from g.
inline Generator advanced(Generator g, int steps) {
  for (int i = 0; i < steps; ++i) g = stepGenerator(g).second;
  return g;
}

}  // namespace korvane::testing
