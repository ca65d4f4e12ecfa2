#pragma once

#include <cstdint>
#include <utility>

#include "engine/generator.h"
#include "engine/objectives.h"
#include "engine/portal_graph.h"

namespace korvane {

// One random move: remove drawn linked pairs until a pair can be linked.
std::pair<Generator, PortalGraph> mutateLinks(std::pair<Generator, PortalGraph> state);

// The seeded hill climb over link sets. Runs the fast climb where it applies
// and the plain one otherwise; both give the same graph.
PortalGraph optimize(Objective objective, Generator gen, const PortalGraph& g, float gain,
                     std::int64_t iterations);
// The plain climb: every candidate built as a graph value and scored afresh.
PortalGraph optimizeReference(Objective objective, Generator gen, const PortalGraph& g, float gain,
                              std::int64_t iterations);
PortalGraph optimizeFixedSeed(Objective objective, float gain, std::int64_t iterations,
                              const PortalGraph& g);

}  // namespace korvane
