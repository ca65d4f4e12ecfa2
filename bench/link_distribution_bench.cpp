// Loading a graph file and clearing its links should cost about the same
// whether the links crowd onto one portal or spread over all of them.

#include <benchmark/benchmark.h>

#include <string>
#include <variant>
#include <vector>

#include "files/codec/graph_reader.h"
#include "files/codec/graph_writer.h"

namespace korvane {
namespace {

// An outward star: portal 1 linked to each other portal, so 4 portals give 1-2, 1-3 and 1-4, one
// link fewer than the portals.
std::vector<Link> hubLinks(NodeId portals) {
  std::vector<Link> links;
  for (NodeId w = 2; w <= portals; ++w) links.push_back({1, w});
  return links;
}

// The same star with every link pointing into portal 1: 4 portals give 2-1, 3-1 and 4-1.
std::vector<Link> linksIntoHub(NodeId portals) {
  std::vector<Link> links;
  for (NodeId v = 2; v <= portals; ++v) links.push_back({v, 1});
  return links;
}

// A chain in which each portal links to the next, so no portal has more than two links: 4 portals
// give 1-2, 2-3 and 3-4.
std::vector<Link> spreadLinks(NodeId portals) {
  std::vector<Link> links;
  for (NodeId v = 1; v < portals; ++v) links.push_back({v, v + 1});
  return links;
}

// copies identical links from portal 1 to portal 2, to time how the reader copes with duplicates.
std::vector<Link> sameLinkRepeated(std::size_t copies) { return std::vector<Link>(copies, Link{1, 2}); }

// The file text as the writer lays it out, built without inserting the links.
std::string graphFile(NodeId portals, const std::vector<Link>& links) {
  std::vector<Portal> named;
  for (NodeId i = 1; i <= portals; ++i)
    named.push_back({"Portal " + std::to_string(i), {static_cast<float>(i), static_cast<float>(i % 97)}});
  std::string text = graphToDot(insertPortals(emptyGraph(), named));
  text.resize(text.size() - 2);  // the closing "}\n"
  return text + edgeLines(links) + "}\n";
}

void readFile(benchmark::State& state, const std::string& text, std::size_t links) {
  for (auto _ : state) {
    const ReadResult read = readGraphFile(text);
    // A text that does not read as a graph fails the benchmark instead of timing the error path.
    if (!std::holds_alternative<PortalGraph>(read)) state.SkipWithError("file not read");
    benchmark::DoNotOptimize(read);
  }
  // The link count is reported with each result, so runs of different sizes can be compared per
  // link.
  state.counters["links"] = static_cast<double>(links);
}

void BM_ReadHubLinks(benchmark::State& state) {
  const NodeId portals = state.range(0) + 1;
  readFile(state, graphFile(portals, hubLinks(portals)), static_cast<std::size_t>(state.range(0)));
}

void BM_ReadLinksIntoHub(benchmark::State& state) {
  const NodeId portals = state.range(0) + 1;
  readFile(state, graphFile(portals, linksIntoHub(portals)), static_cast<std::size_t>(state.range(0)));
}

void BM_ReadSpreadLinks(benchmark::State& state) {
  const NodeId portals = state.range(0) + 1;
  readFile(state, graphFile(portals, spreadLinks(portals)), static_cast<std::size_t>(state.range(0)));
}

void BM_ReadSameLinkRepeated(benchmark::State& state) {
  const auto copies = static_cast<std::size_t>(state.range(0));
  // A fixed 2000 portals, so only the number of repeated links changes between runs.
  readFile(state, graphFile(2000, sameLinkRepeated(copies)), copies);
}

// The links argument is the link count; the portals are one more.
BENCHMARK(BM_ReadHubLinks)->ArgName("links")->Arg(1999)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLinksIntoHub)->ArgName("links")->Arg(1999)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSpreadLinks)->ArgName("links")->Arg(1999)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadSameLinkRepeated)->ArgName("copies")->Arg(100000)->Unit(benchmark::kMillisecond);

void clearAll(benchmark::State& state, const std::vector<Link>& links) {
  // The graph is read once, outside the timed loop, so only clearLinks is measured; std::get
  // throws std::bad_variant_access if the text does not read.
  const PortalGraph g = std::get<PortalGraph>(readGraphFile(graphFile(state.range(0) + 1, links)));
  for (auto _ : state) benchmark::DoNotOptimize(clearLinks(g));
}

void BM_ClearHubLinks(benchmark::State& state) { clearAll(state, hubLinks(state.range(0) + 1)); }
void BM_ClearSpreadLinks(benchmark::State& state) { clearAll(state, spreadLinks(state.range(0) + 1)); }

BENCHMARK(BM_ClearHubLinks)->ArgName("links")->Arg(1999)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearSpreadLinks)->ArgName("links")->Arg(1999)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvane
