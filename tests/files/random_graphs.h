/*
 * Draws every choice from the caller's std::mt19937, so one seed rebuilds the same graph each
 * time. randomGraph fills each portal through randomName and randomCoordinate, then draws links
 * among identifiers 1 to n and inserts the portals before the links.
 */
#pragma once

// Random portal graphs for round-trip tests: names made of the characters a
// dot file treats specially, positions across the whole float range, links
// both ways, parallel links and self-loops.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/portal_graph.h"

namespace korvane::testing {

inline std::string randomName(std::mt19937& random) {
  // One name in ten is made only of spaces, zero to three of them, so the empty name comes up too.
  if (random() % 10 == 0) return std::string(random() % 4, ' ');
  static const std::vector<std::string> pieces = {
      "\"", "\\", "->", "=", "[", "]", "\t", " ", "\r", "\n", "A", "z", "0", "N1", ",", "(",
      ")", ";", "{", "}", "-", ">", "pos=\"(1,2)\"", "label=\"", "\\\"", "\xC3\xA9",
      "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x97\xBA", "\xC2\xA0"};
  std::string name;
  // Up to seven pieces are joined, so quotes, escapes and arrows meet each other in many orders.
  for (unsigned n = random() % 8; n > 0; --n) name += pieces[random() % pieces.size()];
  return name;
}

inline float randomCoordinate(std::mt19937& random) {
  const float inf = std::numeric_limits<float>::infinity();
  static const std::vector<float> special = {
      0.0f, -0.0f, 0.05f, 0.1f, 2.0e7f, 9999999.0f, 1.0e7f, -3.0f, 12.5f,
      std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
      std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::min(), inf, -inf, std::nanf("")};
  // A third each: a listed edge value, a whole number from -500 to 3499, or any bit pattern, which
  // may be a NaN, an infinity or a subnormal.
  switch (random() % 3) {
    case 0: return special[random() % special.size()];
    case 1: return static_cast<float>(static_cast<int>(random() % 4000) - 500);
    default: return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
  }
}

inline PortalGraph randomGraph(std::mt19937& random, unsigned mostPortals) {
  std::vector<Portal> portals(random() % (mostPortals + 1));
  for (Portal& p : portals) p = {randomName(random), {randomCoordinate(random), randomCoordinate(random)}};
  std::vector<Link> links;
  const auto n = static_cast<NodeId>(portals.size());
  // Up to 3n links are drawn, and none without portals, since ends are drawn modulo n.
  for (unsigned k = n == 0 ? 0 : random() % (3 * n + 1); k > 0; --k) {
    const unsigned kind = random() % 10;
    // Kind 0 repeats the last link and kind 1 reverses it. Kind 2 makes a self-loop, and the rest
    // pick both ends at random from identifiers 1 to n.
    if (kind == 0 && !links.empty()) {
      links.push_back(links.back());  // parallel
    } else if (kind == 1 && !links.empty()) {
      links.push_back({links.back().target, links.back().source});  // the other way
    } else {
      const NodeId source = 1 + static_cast<NodeId>(random() % n);
      links.push_back({source, kind == 2 ? source : 1 + static_cast<NodeId>(random() % n)});
    }
  }
  return insertLinks(insertPortals(emptyGraph(), portals), links);
}

}  // namespace korvane::testing
