// Reading and writing graph files of many portals, and lines built to make a
// careless reader quadratic.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <variant>

#include "files/codec/graph_reader.h"
#include "files/codec/graph_writer.h"

namespace korvane {
namespace {

PortalGraph manyPortals(int n) {
  std::vector<Portal> portals;
  for (int i = 0; i < n; ++i)
    portals.push_back({"Portal \"" + std::to_string(i) + "\" -> \\",
                       {static_cast<float>(i) * 1.5f, static_cast<float>(n - i) / 7.0f}});
  std::vector<Link> links;
  std::mt19937 random(1);
  for (int i = 0; i < 2 * n; ++i)
    links.push_back({1 + static_cast<NodeId>(random() % n), 1 + static_cast<NodeId>(random() % n)});
  return insertLinks(insertPortals(emptyGraph(), portals), links);
}

void BM_GraphToDot(benchmark::State& state) {
  const PortalGraph g = manyPortals(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(graphToDot(g));
}
BENCHMARK(BM_GraphToDot)->Arg(100)->Arg(2000);

void BM_ReadGraphFile(benchmark::State& state) {
  const std::string text = graphToDot(manyPortals(static_cast<int>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(readGraphFile(text));
}
BENCHMARK(BM_ReadGraphFile)->Arg(100)->Arg(2000);

// One node line of n equals signs before its quotes: every value runs to the
// same closing quote.
void BM_ReadLineOfEqualsSigns(benchmark::State& state) {
  const std::string text =
      "N1[label=\"" + std::string(static_cast<std::size_t>(state.range(0)), '=') + "\", pos=\"(1,2)\"]\n";
  for (auto _ : state) benchmark::DoNotOptimize(readGraphFile(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLineOfEqualsSigns)->Range(1 << 10, 1 << 18)->Complexity(benchmark::oN);

}  // namespace
}  // namespace korvane
