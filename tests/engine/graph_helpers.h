#pragma once

// Small builders shared by the portal graph tests.

#include <string>
#include <vector>

#include "engine/portal_graph.h"

namespace korvane::testing {

// Portals "p1" to "pn" without links, numbered 1 to n.
inline PortalGraph portals(int n) {
  std::vector<Portal> named;
  for (int i = 1; i <= n; ++i) named.push_back({"p" + std::to_string(i), {float(i), float(2 * i)}});
  return insertPortals(emptyGraph(), named);
}

// The text of the GraphError that operation throws, or "no error".
inline std::string errorText(auto&& operation) {
  try {
    operation();
  } catch (const GraphError& e) {
    return e.what();
  }
  return "no error";
}

}  // namespace korvane::testing
