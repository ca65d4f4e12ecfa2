/*
 * Checks that graphs written as dot text and read back through testing::savedAndLoaded equal the
 * originals, and that Graphviz's own dot program accepts the written text. A round trip yields
 * either a fault string or a graph. A fault, or any difference reported by
 * testing::graphDifference, fails the test and prints the graph's dot text so the case can be
 * rebuilt.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <variant>

#include "files/codec/graph_reader.h"
#include "files/codec/graph_writer.h"
#include "tests/files/random_graphs.h"
#include "tests/fuzz/graph_round_trip.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

TEST(GraphRoundTrip, RandomGraphsComeBackWithTheSamePortalsAndLinks) {
  // A fixed seed makes the same 400 graphs each run, so a failing graph comes back on the next
  // run.
  std::mt19937 random(2024);
  for (int i = 0; i < 400; ++i) {
    const PortalGraph g = testing::randomGraph(random, 12);
    const auto again = testing::savedAndLoaded(g);
    // The variant holds a string when saving or loading failed; there is then no graph to compare,
    // so the loop moves on.
    if (const auto* fault = std::get_if<std::string>(&again)) {
      ADD_FAILURE() << *fault << "\n" << graphToDot(g);
      continue;
    }
    const auto difference = testing::graphDifference(g, std::get<PortalGraph>(again));
    EXPECT_EQ(difference, std::nullopt) << graphToDot(g);
  }
}

TEST(GraphRoundTrip, NamesEveryByteOfWhichSurvives) {
  // The names hold quotes, backslashes, dot syntax, whitespace, control bytes and multi-byte
  // UTF-8. The NUL name passes its length of 8, because a plain literal would end at the NUL.
  const std::vector<std::string> names = {
      "\"",  "\\", "\\\"", "\"\\", "a\\", "x->y", "=", "[", "  ", "\t", "",
      std::string("nul\0byte", 8), "\r", "\n", "line\r\n", "\\n", "\xE6\x97\xA5",
      "=\xC3\xA9", "a=\xE3\x80\x80=\xF0\x9F\x97\xBA"};
  for (const std::string& name : names) {
    // The second portal's name is the first written twice. For the empty name both portals are
    // named "", so duplicate names are tried too. The links give one link and a self-loop.
    const PortalGraph g = insertLinks(
        insertPortals(emptyGraph(), {{name, {1, 2}}, {name + name, {3, 4}}}), {{2, 1}, {1, 1}});
    const auto again = testing::savedAndLoaded(g);
    // ASSERT rather than EXPECT, because std::get<PortalGraph> below would throw on a fault
    // string.
    ASSERT_TRUE(std::holds_alternative<PortalGraph>(again)) << std::get<std::string>(again);
    EXPECT_EQ(testing::graphDifference(g, std::get<PortalGraph>(again)), std::nullopt)
        << graphToDot(g);
  }
}

// The files the program writes are dot files that Graphviz itself accepts.
TEST(GraphRoundTrip, GraphvizAcceptsSavedFiles) {
  // command -v exits nonzero when no dot is on the PATH.
  if (std::system("command -v dot >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Graphviz 'dot' is not installed; saved files are not checked with it";
  const fs::path dir = fs::temp_directory_path() /
                       ("korvane-dot-" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  std::mt19937 random(99);
  std::vector<PortalGraph> graphs = {
      emptyGraph(),
      insertLinks(insertPortals(emptyGraph(), {{"A", {12, 7.5f}}, {"B", {100, 20}}}), {{1, 2}}),
      insertPortals(emptyGraph(), {{"say \"hi\" -> \\ [x=y]\n", {-3, 0.05f}}})};
  for (int i = 0; i < 30; ++i) graphs.push_back(testing::randomGraph(random, 10));
  for (std::size_t i = 0; i < graphs.size(); ++i) {
    const fs::path file = dir / ("graph" + std::to_string(i) + ".gph");
    const fs::path errors = dir / "errors.txt";
    // The temporary stream is flushed and closed at the end of this statement, so dot reads the
    // whole file. Binary mode writes the bytes without newline translation.
    std::ofstream(file, std::ios::binary) << graphToDot(graphs[i]);
    const std::string command =
        "dot -Tsvg '" + file.string() + "' -o /dev/null 2>'" + errors.string() + "'";
    if (std::system(command.c_str()) != 0) {
      std::stringstream message;
      message << std::ifstream(errors).rdbuf();
      ADD_FAILURE() << "dot rejects\n" << graphToDot(graphs[i]) << message.str();
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace korvane
