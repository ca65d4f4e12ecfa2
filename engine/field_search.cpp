#include "engine/field_search.h"

#include <algorithm>
#include <cmath>

#include "engine/crossing.h"
#include "engine/fields.h"
#include "engine/vec_math.h"

namespace korvane {
namespace {

// The single-precision value nearest to 2 pi, and how close an angle sum must come.
constexpr float kFullTurn = 6.2831855f;
constexpr float kAngleTolerance = 0.000001f;

// v in front of acc, each identifier kept at its first place only.
Triple prependDistinct(NodeId v, const Triple& acc) {
  Triple out{v};
  for (NodeId w : acc)
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  return out;
}

// Whether any side x < m of t, taken in t's order, crosses a link stored in g.
bool sideCrosses(const PortalGraph& g, const Triple& t) {
  for (NodeId x : t)
    for (NodeId m : t)
      if (x < m && crossesExisting(g, x, m)) return true;
  return false;
}

}  // namespace

PortalGraph connectNodes(const PortalGraph& g, const std::vector<std::vector<NodeId>>& lists) {
  PortalGraph out = g;
  for (const std::vector<NodeId>& list : lists) {
    // Looked up before this list adds anything, and only in the y -> z direction.
    const std::vector<Link> existing = storedLinks(out);
    std::vector<Link> collected;
    for (NodeId y : list)
      for (NodeId z : list) {
        const Link link{y, z};
        if (y < z && std::find(existing.begin(), existing.end(), link) == existing.end())
          collected.push_back(link);
      }
    out = insertLinks(out, collected);
  }
  return out;
}

PortalGraph rebuildLinks(const PortalGraph& g, const std::vector<std::vector<NodeId>>& lists) {
  return connectNodes(clearLinks(g), lists);
}

Triple pickThreeNodes(const PortalGraph& g, Generator gen, Triple acc) {
  const auto n = static_cast<std::int64_t>(nodeCount(g));
  while (acc.size() < 3) {
    const auto [v, next] = drawInRange(1, n, gen);
    acc = prependDistinct(v, acc);
    gen = next;
  }
  return acc;
}

FieldSearchState randomFieldStep(const FieldSearchState& state) {
  Generator gen = state.gen;
  PortalGraph g = state.graph;
  FieldList fields = state.fields;
  for (;;) {
    const auto n = static_cast<std::int64_t>(nodeCount(g));
    const Triple t = pickThreeNodes(g, gen, {});
    // Exactly three draws, however many the pick needed.
    for (int i = 0; i < 3; ++i) gen = drawInRange(1, n, gen).second;
    if (fields.empty()) return {gen, rebuildLinks(g, {t}), {t}};
    if (!sideCrosses(g, t)) {
      fields.insert(fields.begin(), t);
      PortalGraph built = rebuildLinks(g, fields);
      return {gen, std::move(built), std::move(fields)};
    }
    const auto [i, next] = drawInRange(1, static_cast<std::int64_t>(fields.size()), gen);
    gen = next;
    const Triple drawn = fields[static_cast<std::size_t>(i - 1)];
    const auto first = std::find_if(fields.begin(), fields.end(),
                                    [&](const Triple& f) { return nodeListsEqual(f, drawn); });
    fields.erase(first);
    g = rebuildLinks(g, fields);
  }
}

PortalGraph keepCoveringFields(const PortalGraph& g) {
  std::vector<std::vector<NodeId>> covering;
  for (const Field& f : fieldsOfGraph(g))
    if (insideField(g, 1, f)) covering.push_back(f);
  return rebuildLinks(g, covering);
}

FieldSearchState climbFieldStep(Objective objective, float gain, const FieldSearchState& state) {
  const PortalGraph pruned = keepCoveringFields(state.graph);
  FieldSearchState candidate = randomFieldStep({state.gen, pruned, state.fields});
  const float candidateScore = objective(gain, candidate.graph);
  const float prunedScore = objective(gain, pruned);
  if (candidateScore < prunedScore) return candidate;
  // A rejected triple never reached the kept graph, so its list goes with it.
  return {candidate.gen, pruned, state.fields};
}

PortalGraph optimizeFields(Objective objective, Generator gen, const PortalGraph& g, float gain,
                           std::int64_t iterations, const FieldList& fields) {
  FieldSearchState state{gen, g, fields};
  for (std::int64_t i = 0; i < iterations; ++i) state = climbFieldStep(objective, gain, state);
  return keepCoveringFields(state.graph);
}

bool insideField(const PortalGraph& g, NodeId v, const Triple& t) {
  // A self-loop yields fields of one or two corners, which enclose nothing.
  if (t.size() != 3) return false;
  const Vec p = portalPos(g, v);
  const Vec d1 = portalPos(g, t[0]) - p;
  const Vec d2 = portalPos(g, t[1]) - p;
  const Vec d3 = portalPos(g, t[2]) - p;
  // Summed left to right from 0 in single precision; the tolerance is about two ulps of 2 pi.
  const float sum = ((0.0f + vecAngle(d1, d2)) + vecAngle(d2, d3)) + vecAngle(d3, d1);
  // A NaN sum (v on a corner) fails the comparison and so is outside.
  return std::fabs(sum - kFullTurn) < kAngleTolerance;
}

bool portalUnderField(const PortalGraph& g, NodeId v) {
  const std::vector<Field> fields = fieldsOfGraph(g);
  return std::any_of(fields.begin(), fields.end(),
                     [&](const Field& f) { return insideField(g, v, f); });
}

std::int64_t fieldLayers(const PortalGraph& g, NodeId v) {
  const std::vector<Field> fields = fieldsOfGraph(g);
  return std::count_if(fields.begin(), fields.end(),
                       [&](const Field& f) { return insideField(g, v, f); });
}

float scoreCoverPortalOne(float /*gain*/, const PortalGraph& g) {
  const std::int64_t layers = fieldLayers(g, 1);
  if (layers < 1) return 1000000.0f;
  // The integer sum first, converted once, then negated.
  const std::int64_t reward = static_cast<std::int64_t>(nodeCount(g)) + 4 + 25 * layers;
  return -static_cast<float>(reward);
}

Vec portalPos(const PortalGraph& g, NodeId v) { return portalOf(g, v).pos; }

const std::vector<Portal>& samplePortals() {
  static const std::vector<Portal> portals = {
      {"Old Mill", {430, 232}},     {"Chapel", {588, 221}},      {"Fountain", {605, 213}},
      {"Library", {581, 191}},      {"Harbour", {372, 395}},     {"Clock Tower", {447, 51}},
      {"Water Tower", {461, 41}},   {"Market Hall", {46, 102}},  {"Stone Bridge", {77, 86}},
      {"Park Gate", {40, 72}},
  };
  return portals;
}

const PortalGraph& sampleGraph() {
  static const PortalGraph g = insertPortals(emptyGraph(), samplePortals());
  return g;
}

}  // namespace korvane
