/*
 * Keeps a working copy of a plan's links that add and remove change in place, without rebuilding.
 * from builds it only from graphs whose identifiers run 1..n with no self-loop or repeated pair.
 * add and remove keep the link list, its slot table, the segment scan, the neighbour lists and the
 * field counts in step. crosses stores, for each pair it is asked about, a link found to cross
 * that pair.
 */
#include "engine/plan_state.h"

#include <algorithm>
#include <cstdint>

namespace korvane {

std::optional<PlanState> PlanState::from(const PortalGraph& g) {
  const auto nodes = labelledNodes(g);
  // The slot and witness tables hold identifiers as 32-bit values.
  if (nodes.size() >= static_cast<std::size_t>(INT32_MAX)) return std::nullopt;  // ids held in 32 bits
  PlanState state(nodes.size());
  for (const auto& [id, portal] : nodes) {
    // positions_ starts with the unused index 0, so its size is the identifier expected next. Any
    // gap or out-of-order identifier is rejected.
    if (id != static_cast<NodeId>(state.positions_.size())) return std::nullopt;
    state.positions_.push_back(portal.pos);
  }
  for (const Link& link : storedLinks(g)) {
    // adjacent checks both directions, so a link stored twice or back the other way is rejected.
    if (link.source == link.target || state.adjacent(link.source, link.target)) return std::nullopt;
    state.add(link);
  }
  return state;
}

bool PlanState::crosses(NodeId a, NodeId b) {
  const Witness known = witness_.get(a, b);
  // A source of 0 means no witness, since identifiers start at 1. A witness counts only while its
  // link is still stored.
  if (known.source != 0 && stores({known.source, known.target})) return true;
  const std::size_t found = segments_.firstCrossed(positions_[a], positions_[b]);
  // firstCrossed returning the link count means that no stored segment crosses a-b.
  if (found == links_.size()) return false;
  // Beyond the plain array the memory grows with every pair asked about;
  // forgetting costs only rescans.
  if (witness_.sparseSize() > kWitnessLimit) witness_.clearSparse();
  witness_.set(a, b, Witness{static_cast<std::int32_t>(links_[found].source),
                             static_cast<std::int32_t>(links_[found].target)});
  return true;
}

void PlanState::countFieldsOn(NodeId a, NodeId b, int delta) {
  // Walks the shorter of the two neighbour lists. Each common neighbour c closes a triangle a-b-c,
  // which is one field at each of its three portals.
  const bool fromA = neighbours_[a].size() <= neighbours_[b].size();
  const NodeId other = fromA ? b : a;
  for (NodeId c : neighbours_[fromA ? a : b]) {
    if (c == other || !adjacent(c, other)) continue;
    fieldsAt_[a] += delta;
    fieldsAt_[b] += delta;
    fieldsAt_[c] += delta;
    fields_ += delta;
  }
}

void PlanState::add(Link link) {
  // Fields are counted before the link is stored, so b is not yet among a's neighbours.
  countFieldsOn(link.source, link.target, +1);
  slot_.set(link.source, link.target, static_cast<std::int32_t>(links_.size()));
  links_.push_back(link);
  segments_.push(positions_[link.source], positions_[link.target]);
  neighbours_[link.source].push_back(link.target);
  neighbours_[link.target].push_back(link.source);
}

void PlanState::remove(Link link) {
  // Swap-removal: the last link moves into the freed slot. The removed link is marked absent after
  // the moved link's slot is set, so removing the last link itself still leaves it absent.
  const std::int32_t slot = slot_.get(link.source, link.target);
  const Link last = links_.back();
  links_[static_cast<std::size_t>(slot)] = last;
  slot_.set(last.source, last.target, slot);
  links_.pop_back();
  segments_.removeBySwap(static_cast<std::size_t>(slot));
  slot_.set(link.source, link.target, kAbsent);
  const auto unlink = [](std::vector<NodeId>& list, NodeId v) {
    *std::find(list.begin(), list.end(), v) = list.back();
    list.pop_back();
  };
  unlink(neighbours_[link.source], link.target);
  unlink(neighbours_[link.target], link.source);
  // Fields are uncounted after the link and its neighbour entries are gone, matching the state add
  // counted in.
  countFieldsOn(link.source, link.target, -1);
}

}  // namespace korvane
