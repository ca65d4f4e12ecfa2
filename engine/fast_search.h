#pragma once

#include <cstdint>
#include <optional>

#include "engine/generator.h"
#include "engine/objectives.h"
#include "engine/portal_graph.h"

namespace korvane {

// The seeded hill climb on a working copy whose counts follow each move,
// scoring candidates without rebuilding the graph; only accepted moves are
// replayed on the graph value. Gives exactly the graph of the plain climb.
// None when the objective is not one of the seven or the graph is outside
// what the working copy holds (see PlanState).
std::optional<PortalGraph> optimizeFast(Objective objective, Generator gen, const PortalGraph& g,
                                        float gain, std::int64_t iterations);

}  // namespace korvane
