#include "engine/search.h"

#include <algorithm>

#include "engine/crossing.h"
#include "engine/fast_search.h"

namespace korvane {
namespace {

// Membership by a scan of the stored links, which also finds parallel copies.
bool storesLink(const PortalGraph& g, Link link) {
  const std::vector<Link> links = storedLinks(g);
  return std::find(links.begin(), links.end(), link) != links.end();
}

}  // namespace

std::pair<Generator, PortalGraph> mutateLinks(std::pair<Generator, PortalGraph> state) {
  auto& [gen, graph] = state;
  for (;;) {
    const auto n = static_cast<std::int64_t>(nodeCount(graph));
    // Both draws happen before the size check, so even a tiny graph advances the generator.
    const auto [a, afterA] = drawInRange(1, n, gen);
    const auto [b, afterB] = drawInRange(1, n, afterA);
    gen = afterB;
    if (n < 2) return state;
    if (a == b) continue;
    // A drawn linked pair is unlinked and the move goes on drawing; only the
    // direction as drawn goes when both are stored.
    if (storesLink(graph, {a, b})) {
      graph = deleteLink(graph, {a, b});
    } else if (storesLink(graph, {b, a})) {
      graph = deleteLink(graph, {b, a});
    } else if (!crossesExisting(graph, a, b)) {
      graph = insertLink(graph, {a, b});
      return state;
    }
  }
}

PortalGraph optimize(Objective objective, Generator gen, const PortalGraph& g, float gain,
                     std::int64_t iterations) {
  if (auto fast = optimizeFast(objective, gen, g, gain, iterations)) return *std::move(fast);
  return optimizeReference(objective, gen, g, gain, iterations);
}

PortalGraph optimizeReference(Objective objective, Generator gen, const PortalGraph& g, float gain,
                              std::int64_t iterations) {
  PortalGraph current = g;
  for (std::int64_t i = 0; i < iterations; ++i) {
    auto [next, candidate] = mutateLinks({gen, current});
    gen = next;
    const float candidateScore = objective(gain, candidate);
    const float currentScore = objective(gain, current);
    // Strictly lower only: a tie or a NaN keeps the current plan.
    if (candidateScore < currentScore) current = std::move(candidate);
  }
  return current;
}

PortalGraph optimizeFixedSeed(Objective objective, float gain, std::int64_t iterations,
                              const PortalGraph& g) {
  return optimize(objective, initialGen, g, gain, iterations);
}

}  // namespace korvane
