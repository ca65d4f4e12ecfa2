// The link search at 10, 100 and 1000 portals with 5000 iterations, for each
// objective: the fast climb behind `optimize`, and the plain climb beside it
// where it finishes in reasonable time. At 100 portals the plain climb takes
// minutes to hours for 5000 iterations, so both also run 500 iterations there.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/fast_search.h"
#include "engine/objectives.h"
#include "engine/search.h"

namespace korvane {
namespace {

// Portals on whole pixels of a 2000 x 2000 map, the same for every run.
PortalGraph mapPortals(int n) {
  std::mt19937 random(static_cast<unsigned>(n));
  std::uniform_int_distribution<int> pixel(0, 1999);
  std::vector<Portal> portals;
  for (int i = 0; i < n; ++i)
    portals.push_back({"portal" + std::to_string(i), {float(pixel(random)), float(pixel(random))}});
  return insertPortals(emptyGraph(), portals);
}

void runSearch(benchmark::State& state, bool fast) {
  const auto& entry = objectiveTable()[static_cast<std::size_t>(state.range(0))];
  const PortalGraph portals = mapPortals(static_cast<int>(state.range(1)));
  const std::int64_t iterations = state.range(2);
  for (auto _ : state) {
    PortalGraph plan = fast ? optimize(entry.score, initialGen, portals, 0.02f, iterations)
                            : optimizeReference(entry.score, initialGen, portals, 0.02f, iterations);
    benchmark::DoNotOptimize(plan);
  }
  state.SetLabel(entry.label);
}

void BM_Search(benchmark::State& state) { runSearch(state, true); }
void BM_ReferenceSearch(benchmark::State& state) { runSearch(state, false); }

BENCHMARK(BM_Search)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {10, 100, 1000}, {5000}})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {100}, {500}})
    ->ArgNames({"objective", "portals", "iterations"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceSearch)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {10}, {5000}})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {100}, {500}})
    ->ArgNames({"objective", "portals", "iterations"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
}  // namespace korvane
