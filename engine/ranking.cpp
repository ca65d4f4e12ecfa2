/*
 * Ranks portals by the enemy AP they stand for: 750 for each field at the portal and 187 for each
 * link end. The undirected view is built once and reused to count fields at every portal. Portals
 * with the highest score come first, and among equal scores the larger identifier comes first.
 * portalRanking turns that order into portals.
 */
#include "engine/ranking.h"

#include <algorithm>

#include "engine/fields.h"

namespace korvane {
namespace {

// The enemy AP weights: a field is worth 750, a link 187.
constexpr std::int64_t fieldWeight = 750;
constexpr std::int64_t linkWeight = 187;

std::int64_t importance(const PortalGraph& g, const PortalGraph& view, NodeId v) {
  const auto fields = static_cast<std::int64_t>(fieldsAtInView(g, view, v).size());
  // Two fields and degree 3 give 1500 + 561 = 2061.
  return fieldWeight * fields + linkWeight * degree(g, v);
}

}  // namespace

int comparePairs(std::pair<std::int64_t, std::int64_t> a, std::pair<std::int64_t, std::int64_t> b) {
  if (a < b) return -1;
  if (b < a) return 1;
  return 0;
}

std::vector<NodeId> rankPortals(const PortalGraph& g) {
  using Entry = std::pair<std::int64_t, NodeId>;
  const PortalGraph view = undirectedView(g);
  std::vector<Entry> entries;
  for (const auto& [v, portal] : labelledNodes(g)) entries.emplace_back(importance(g, view, v), v);
  // Pairs compare by score, then by identifier. The identifiers are distinct, so no two entries
  // are equal and the order is fully fixed.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return comparePairs(a, b) < 0; });
  // Sorted ascending then reversed: highest score first, and among equal
  // scores the larger identifier first.
  std::reverse(entries.begin(), entries.end());
  std::vector<NodeId> ranked;
  ranked.reserve(entries.size());
  for (const auto& entry : entries) ranked.push_back(entry.second);
  return ranked;
}

std::vector<Portal> portalRanking(const PortalGraph& g) {
  std::vector<Portal> ranking;
  // The identifiers come from g itself, so portalOf finds each one.
  for (const NodeId v : rankPortals(g)) ranking.push_back(portalOf(g, v));
  return ranking;
}

}  // namespace korvane
