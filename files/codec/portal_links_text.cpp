#include "files/codec/portal_links_text.h"

#include <cstddef>
#include <vector>

#include "engine/fields.h"

namespace korvane {
namespace {

std::string portalLine(const PortalGraph& g, NodeId v, const std::vector<NodeId>& neighbours) {
  std::string line = portalOf(g, v).name + " (" + std::to_string(degree(g, v)) + " keys max) -> ";
  for (std::size_t i = 0; i < neighbours.size(); ++i) {
    if (i > 0) line += linkSeparator;
    line += portalOf(g, neighbours[i]).name;
  }
  return line;
}

}  // namespace

std::string portalLinksText(const PortalGraph& g) {
  // The view lists each neighbour once, in an order fixed by g's decomposition;
  // the count comes from g itself, where every stored link end counts.
  const std::vector<Link> links = storedLinks(undirectedView(g));
  std::string text;
  for (std::size_t start = 0; start < links.size();) {
    const NodeId v = links[start].source;
    std::vector<NodeId> neighbours;
    std::size_t end = start;
    for (; end < links.size() && links[end].source == v; ++end) neighbours.push_back(links[end].target);
    if (!text.empty()) text += '\n';
    text += portalLine(g, v, neighbours);
    start = end;
  }
  return text;
}

}  // namespace korvane
