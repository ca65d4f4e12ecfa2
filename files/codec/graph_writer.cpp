/*
 * Writes a portal graph as dot text, with node lines from labelledNodes and edge lines from
 * storedLinks between the header and the closing brace. Each id is written as N and its number,
 * the one leading character the reader drops again.
 */
#include "files/codec/graph_writer.h"

#include "engine/number_text.h"
#include "files/codec/dot_string.h"

namespace korvane {
namespace {

// Escaping keeps a quote or line feed in a name from ending the label; id 3 named A gives
// N3[label="A", pos="..."].
std::string nodeLine(NodeId id, const Portal& portal) {
  return "N" + std::to_string(id) + "[label=\"" + escapeDotString(portal.name) + "\", pos=\"" +
         vecToText(portal.pos) + "\"]\n";
}

}  // namespace

std::string graphToDot(const PortalGraph& graph) {
  std::string text = "digraph PortalLinks {\n";
  for (const auto& [id, portal] : labelledNodes(graph)) text += nodeLine(id, portal);
  text += edgeLines(storedLinks(graph));
  text += "}\n";
  return text;
}

// An empty list gives an empty string.
std::string edgeLines(const std::vector<Link>& links) {
  std::string text;
  for (const Link& link : links)
    text += "N" + std::to_string(link.source) + " -> N" + std::to_string(link.target) + "\n";
  return text;
}

}  // namespace korvane
