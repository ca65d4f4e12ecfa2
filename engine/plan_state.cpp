#include "engine/plan_state.h"

#include <algorithm>

#include "engine/crossing.h"

namespace korvane {

std::optional<PlanState> PlanState::from(const PortalGraph& g) {
  PlanState state;
  const auto nodes = labelledNodes(g);
  state.positions_.push_back({});
  for (const auto& [id, portal] : nodes) {
    if (id != static_cast<NodeId>(state.positions_.size())) return std::nullopt;
    state.positions_.push_back(portal.pos);
  }
  state.neighbours_.resize(state.positions_.size());
  state.fieldsAt_.resize(state.positions_.size());
  for (const Link& link : storedLinks(g)) {
    if (link.source == link.target || state.adjacent(link.source, link.target)) return std::nullopt;
    state.add(link);
  }
  return state;
}

bool PlanState::crosses(NodeId a, NodeId b) const {
  const Vec p1 = positions_[a];
  const Vec p2 = positions_[b];
  return std::any_of(links_.begin(), links_.end(), [&](const Link& l) {
    return segmentsCross(p1, p2, positions_[l.source], positions_[l.target]);
  });
}

void PlanState::countFieldsOn(NodeId a, NodeId b, int delta) {
  const auto& shorter = neighbours_[a].size() <= neighbours_[b].size() ? neighbours_[a] : neighbours_[b];
  const NodeId other = &shorter == &neighbours_[a] ? b : a;
  for (NodeId c : shorter) {
    if (c == other || !adjacent(c, other)) continue;
    fieldsAt_[a] += delta;
    fieldsAt_[b] += delta;
    fieldsAt_[c] += delta;
    fields_ += delta;
  }
}

void PlanState::add(Link link) {
  countFieldsOn(link.source, link.target, +1);
  stored_.insert(key(link));
  links_.push_back(link);
  neighbours_[link.source].push_back(link.target);
  neighbours_[link.target].push_back(link.source);
}

void PlanState::remove(Link link) {
  stored_.erase(key(link));
  std::erase(links_, link);
  std::erase(neighbours_[link.source], link.target);
  std::erase(neighbours_[link.target], link.source);
  countFieldsOn(link.source, link.target, -1);
}

}  // namespace korvane
