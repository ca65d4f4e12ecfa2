/*
 * Fixes, byte for byte, the dot text that graphToDot and edgeLines write: the header, one node
 * line per portal, edge lines, and how names and coordinates are written. It also checks the
 * file-dialog wildcard string made from graphWildcards.
 */
#include "files/codec/graph_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "files/codec/graph_wildcards.h"

namespace korvane {
namespace {

PortalGraph portalsLinked(const std::vector<Portal>& portals, const std::vector<Link>& links) {
  // Builds a graph from an empty one by inserting the portals first and then the links between
  // them.
  return insertLinks(insertPortals(emptyGraph(), portals), links);
}

TEST(GraphWriter, TwoPortalExampleByteForByte) {
  // Portals are numbered N1, N2 and so on in insertion order, and links refer to them by those
  // numbers. Whole coordinates still get ".0".
  const PortalGraph g = portalsLinked({{"A", {12, 7.5f}}, {"B", {100, 20}}}, {{1, 2}});
  EXPECT_EQ(graphToDot(g),
            "digraph PortalLinks {\n"
            "N1[label=\"A\", pos=\"(12.0,7.5)\"]\n"
            "N2[label=\"B\", pos=\"(100.0,20.0)\"]\n"
            "N1 -> N2\n"
            "}\n");
}

TEST(GraphWriter, EmptyGraphIsTwentyFourBytes) {
  const std::string text = graphToDot(emptyGraph());
  EXPECT_EQ(text, "digraph PortalLinks {\n}\n");
  // The header "digraph PortalLinks {\n" is 22 bytes and the closing "}\n" is 2, which makes 24.
  EXPECT_EQ(text.size(), 24u);
}

TEST(GraphWriter, CoordinatesInVecTextForm) {
  const float inf = std::numeric_limits<float>::infinity();
  // Coordinates such as 0.05, 2e7 and 1e-45 take an exponent form. -0.0 keeps its sign, and NaN
  // and the infinities are written as words.
  const std::vector<std::pair<Vec, std::string>> cases = {
      {{12.5f, -3.0f}, "(12.5,-3.0)"},
      {{0.0f, 0.05f}, "(0.0,5.0e-2)"},
      {{20000000.0f, -0.0f}, "(2.0e7,-0.0)"},
      {{std::nanf(""), -inf}, "(NaN,-Infinity)"},
      {{inf, 1.0e-45f}, "(Infinity,1.0e-45)"},
  };
  for (const auto& [pos, text] : cases)
    EXPECT_EQ(graphToDot(portalsLinked({{"P", pos}}, {})),
              "digraph PortalLinks {\nN1[label=\"P\", pos=\"" + text + "\"]\n}\n");
}

TEST(GraphWriter, LinksBothWaysEachAtItsSourceAndSelfLoops) {
  // D has no links: its node line and no edge line.
  const PortalGraph g = portalsLinked({{"A", {1, 1}}, {"B", {2, 2}}, {"C", {3, 3}}, {"D", {4, 4}}},
                                      {{2, 1}, {1, 2}, {3, 3}});
  // All node lines come before any edge line. The edges come out ordered by source portal, not in
  // the order of the link list.
  EXPECT_EQ(graphToDot(g),
            "digraph PortalLinks {\n"
            "N1[label=\"A\", pos=\"(1.0,1.0)\"]\n"
            "N2[label=\"B\", pos=\"(2.0,2.0)\"]\n"
            "N3[label=\"C\", pos=\"(3.0,3.0)\"]\n"
            "N4[label=\"D\", pos=\"(4.0,4.0)\"]\n"
            "N1 -> N2\n"
            "N2 -> N1\n"
            "N3 -> N3\n"
            "}\n");
}

TEST(GraphWriter, EdgeLinesInListOrder) {
  EXPECT_EQ(edgeLines({}), "");
  // edgeLines writes links in the order given, keeps duplicates and handles ids of more than one
  // digit. An empty list gives an empty string.
  EXPECT_EQ(edgeLines({{2, 1}, {10, 2}, {2, 1}}), "N2 -> N1\nN10 -> N2\nN2 -> N1\n");
}

TEST(GraphWriter, NamesEscapedTheDotWay) {
  // Only a double quote, a backslash and a line feed change; the rest,
  // non-ASCII text included, is written byte for byte.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a=b [c] -> d", "a=b [c] -> d"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\maps\\", "C:\\\\maps\\\\"},
      {"two\nlines", "two\\nlines"},
      {"tab\there\r", "tab\there\r"},
      {"Caf\xC3\xA9 \xE6\x97\xA5", "Caf\xC3\xA9 \xE6\x97\xA5"},
      {"   ", "   "},
      {"", ""},
  };
  // The name goes into the expected text after escaping, so a quote or a backslash shows up
  // doubled with a backslash.
  for (const auto& [name, written] : cases)
    EXPECT_EQ(graphToDot(portalsLinked({{name, {1, 2}}}, {})),
              "digraph PortalLinks {\nN1[label=\"" + written + "\", pos=\"(1.0,2.0)\"]\n}\n")
        << name;
}

TEST(GraphWildcards, OneEntryForGraphFiles) {
  ASSERT_EQ(graphWildcards().size(), 1u);
  // Each entry is written as its label and its patterns joined by '|'. The patterns of one entry
  // are joined by ';'.
  EXPECT_EQ(wildcardString(graphWildcards()), "Graph files (*.gph)|*.gph");
  EXPECT_EQ(wildcardString({{"Images", {"*.png", "*.bmp"}}, {"All", {"*"}}}),
            "Images|*.png;*.bmp|All|*");
}

}  // namespace
}  // namespace korvane
