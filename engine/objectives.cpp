/*
 * Computes the seven plan scores, where lower is better, and lists them in a fixed order through
 * objectiveTable. AP Ratio and Link Defense add up a term for each portal through sumOverPortals.
 * AP, Links, Fields and Save Tessaly Event negate integer totals, so a plan with more of them
 * scores lower. AP Ratio needs the undirected view to count fields at each portal: scoreAPRatio
 * builds it once for all portals, while apRatioAt builds it on every call.
 */
#include "engine/objectives.h"

#include <cstdint>
#include <vector>

#include "engine/fields.h"
#include "engine/objective_terms.h"

namespace korvane {
namespace {

// The one place where an integer expression becomes a score: formed whole in
// 64 bits first, rounded once.
float toFloat(std::int64_t n) { return static_cast<float>(n); }

// Degrees are listed in labelledNodes order, the order the sum below relies on.
std::vector<std::int64_t> degrees(const PortalGraph& g) {
  std::vector<std::int64_t> out;
  out.reserve(nodeCount(g));
  for (const auto& [v, portal] : labelledNodes(g)) out.push_back(degree(g, v));
  return out;
}

std::int64_t integerSum(const std::vector<std::int64_t>& xs) {
  std::int64_t sum = 0;
  for (std::int64_t x : xs) sum += x;
  return sum;
}

// Sums per-portal terms from 0 in ascending identifier order: the float
// result depends on the order, and the search compares these bits.
template <class Term>
float sumOverPortals(const PortalGraph& g, Term term) {
  float sum = 0.0f;
  for (const auto& [v, portal] : labelledNodes(g)) sum = sum + term(v);
  return sum;
}

float apRatioInView(float gain, const PortalGraph& g, const PortalGraph& view, NodeId v) {
  const std::int64_t deg = degree(g, v);
  // Returns the same sentinel as apRatioTerm does, but without first collecting the fields at the
  // portal.
  if (deg < 1) return 1000000.0f;  // fields are counted only at linked portals
  return apRatioTerm(gain, deg, static_cast<std::int64_t>(fieldsAtInView(g, view, v).size()));
}

}  // namespace

float apRatioAt(float gain, const PortalGraph& g, NodeId v) {
  return apRatioInView(gain, g, undirectedView(g), v);
}

float scoreAPRatio(float gain, const PortalGraph& g) {
  const PortalGraph view = undirectedView(g);
  return sumOverPortals(g, [&](NodeId v) { return apRatioInView(gain, g, view, v); });
}

float scoreAP(float, const PortalGraph& g) {
  // Two links and one field give -(626 + 1250) = -1876.
  return -toFloat(313 * linkCount(g) + 1250 * fieldCount(g));
}

float scoreLinks(float, const PortalGraph& g) { return -toFloat(linkCount(g)); }

float scoreFields(float, const PortalGraph& g) {
  // A field weighs as much as 100 links: three links and one field give -103.
  return -toFloat(linkCount(g) + 100 * fieldCount(g));
}

float scoreSameLinks(float, const PortalGraph& g) { return sameLinksScore(degrees(g)); }

float scoreTessalyEvent(float, const PortalGraph& g) {
  const auto portals = static_cast<std::int64_t>(nodeCount(g));
  // Three portals of degree 2 each and one field give -(3 + 5 * 6 + 10 * 1) = -43.
  return -toFloat(portals + 5 * integerSum(degrees(g)) + 10 * fieldCount(g));
}

float scoreLinkDefense(float, const PortalGraph& g) {
  // Negated so that a plan with more defense scores lower.
  return -sumOverPortals(g, [&](NodeId v) { return linkDefenseTerm(degree(g, v)); });
}

// The index into this table is the objective choice, so reordering the entries changes which score
// each choice runs.
const std::array<ObjectiveEntry, 7>& objectiveTable() {
  static const std::array<ObjectiveEntry, 7> table{{
      {"AP Ratio", scoreAPRatio},
      {"AP", scoreAP},
      {"Links", scoreLinks},
      {"Fields", scoreFields},
      {"Same # Links", scoreSameLinks},
      {"Save Tessaly Event", scoreTessalyEvent},
      {"Link Defense", scoreLinkDefense},
  }};
  return table;
}

}  // namespace korvane
