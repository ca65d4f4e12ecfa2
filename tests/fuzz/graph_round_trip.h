#pragma once

// Shared by the reader's fuzz target and the unit tests: a graph read from
// any text that reaches the reader must be saved without error, and come
// back from its saved file with the same portals and the same links.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/portal_graph.h"
#include "files/codec/graph_reader.h"
#include "files/codec/graph_writer.h"
#include "files/codec/utf8.h"

namespace korvane::testing {

// Equal bits, or both NaN: the file has one spelling for every NaN.
inline bool sameFloat(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// What differs between the node lists of two graphs; none when nothing does.
inline std::optional<std::string> portalDifference(const PortalGraph& a, const PortalGraph& b) {
  const auto left = labelledNodes(a);
  const auto right = labelledNodes(b);
  if (left.size() != right.size())
    return "portal count " + std::to_string(left.size()) + " became " + std::to_string(right.size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    const auto& [idA, p] = left[i];
    const auto& [idB, q] = right[i];
    if (idA != idB) return "portal id " + std::to_string(idA) + " became " + std::to_string(idB);
    if (p.name != q.name) return "portal " + std::to_string(idA) + " name changed";
    if (!sameFloat(p.pos.x, q.pos.x) || !sameFloat(p.pos.y, q.pos.y))
      return "portal " + std::to_string(idA) + " position changed";
  }
  return std::nullopt;
}

// The stored links as a sorted list: equal lists mean the same links with
// the same multiplicities, whatever the order inside successor lists.
inline std::vector<std::pair<NodeId, NodeId>> linkMultiset(const PortalGraph& g) {
  std::vector<std::pair<NodeId, NodeId>> links;
  for (const Link& l : storedLinks(g)) links.emplace_back(l.source, l.target);
  std::sort(links.begin(), links.end());
  return links;
}

inline std::optional<std::string> graphDifference(const PortalGraph& a, const PortalGraph& b) {
  if (auto difference = portalDifference(a, b)) return difference;
  if (linkMultiset(a) != linkMultiset(b)) return std::string("links changed");
  return std::nullopt;
}

// A graph saved and loaded again; the error text when the saved file cannot
// be written in a UTF-8 locale or does not read.
inline std::variant<PortalGraph, std::string> savedAndLoaded(const PortalGraph& g) {
  const std::string saved = graphToDot(g);
  if (!isValidUtf8(saved)) return std::string("the saved file is not valid UTF-8");
  const ReadResult again = readGraphFile(saved);
  if (const auto* error = std::get_if<LineError>(&again))
    return "the saved file does not read: line " + std::to_string(error->line) + ": " +
           error->message;
  return std::get<PortalGraph>(again);
}

// The locale conversion in front of the reader refuses every other text.
inline bool reachesReader(std::string_view text) {
  return isValidUtf8(text) && text.find('\0') == std::string_view::npos;
}

// What goes wrong with `text`; none when it does not read as a graph (with
// a line number inside the file), when it never reaches the reader in the
// program, or when its graph survives a save and a load. Any text is read,
// so that the sanitizers watch the reader on every input.
inline std::optional<std::string> roundTripFault(std::string_view text) {
  const ReadResult read = readGraphFile(text);
  if (const auto* error = std::get_if<LineError>(&read)) {
    const auto lineCount = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (error->line < 1 || error->line > lineCount)
      return "error on line " + std::to_string(error->line) + " of a shorter file";
    if (error->message.empty()) return std::string("error without a message");
    return std::nullopt;
  }
  if (!reachesReader(text)) return std::nullopt;
  const PortalGraph& graph = std::get<PortalGraph>(read);
  const auto again = savedAndLoaded(graph);
  if (const auto* fault = std::get_if<std::string>(&again)) return *fault;
  return graphDifference(graph, std::get<PortalGraph>(again));
}

}  // namespace korvane::testing
