#include "files/codec/portal_links_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

// Portals named A, B, C, ... with identifiers 1, 2, 3, ..., then the links
// inserted as a graph file lists them.
PortalGraph named(int portalCount, const std::vector<Link>& links) {
  std::vector<Portal> portals;
  for (int i = 0; i < portalCount; ++i) portals.push_back({std::string(1, char('A' + i)), {float(i), 0.0f}});
  return insertLinks(insertPortals(emptyGraph(), portals), links);
}

TEST(PortalLinksText, SeparatorStartsATabbedLine) { EXPECT_STREQ(linkSeparator, ",\n\t"); }

TEST(PortalLinksText, WholeTexts) {
  struct Case {
    const char* what;
    PortalGraph graph;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"empty graph", emptyGraph(), ""},
      {"portals without links", named(3, {}), ""},
      {"one link", named(2, {{1, 2}}), "A (1 keys max) -> B\nB (1 keys max) -> A"},
      {"an unlinked portal has no line", named(3, {{1, 2}}),
       "A (1 keys max) -> B\nB (1 keys max) -> A"},
      {"both directions count twice, list once", named(2, {{1, 2}, {2, 1}}),
       "A (2 keys max) -> B\nB (2 keys max) -> A"},
      {"a link stored twice counts twice, lists once", named(2, {{1, 2}, {1, 2}}),
       "A (2 keys max) -> B\nB (2 keys max) -> A"},
      // The neighbour order follows the decomposition of the graph (root 4
      // after these insertions), not the order of the links.
      {"five portals from a file", named(5, {{1, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}),
       "A (3 keys max) -> C,\n\tB,\n\tE\n"
       "B (2 keys max) -> C,\n\tA\n"
       "C (3 keys max) -> D,\n\tA,\n\tB\n"
       "D (2 keys max) -> C,\n\tE\n"
       "E (2 keys max) -> D,\n\tA"},
      // A self-loop is one stored link end, but the view lists the portal
      // beside itself twice.
      {"self-loop", named(1, {{1, 1}}), "A (1 keys max) -> A,\n\tA"},
  };
  for (const Case& c : cases) EXPECT_EQ(portalLinksText(c.graph), c.expected) << c.what;
}

TEST(PortalLinksText, NamesAreCopiedByteForByte) {
  const PortalGraph g = insertLinks(
      insertPortals(emptyGraph(), {{"Fontaine d\xc3\xa9" "part", {0, 0}}, {"", {1, 1}}}), {{2, 1}});
  EXPECT_EQ(portalLinksText(g), "Fontaine d\xc3\xa9part (1 keys max) -> \n (1 keys max) -> Fontaine d\xc3\xa9part");
}

}  // namespace
}  // namespace korvane
