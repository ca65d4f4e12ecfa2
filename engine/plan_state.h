#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "engine/portal_graph.h"

namespace korvane {

// A mutable working copy of a plan for the search: the stored links with
// constant-time membership, and the degrees and fields at every portal kept
// up to date as links come and go. Only for graphs whose identifiers are
// 1..n and whose links are simple (no self-loop, no link stored twice or in
// both directions), which is every graph the search itself produces.
class PlanState {
 public:
  static std::optional<PlanState> from(const PortalGraph& g);

  std::int64_t portals() const { return static_cast<std::int64_t>(positions_.size()) - 1; }
  std::int64_t links() const { return static_cast<std::int64_t>(links_.size()); }
  std::int64_t fields() const { return fields_; }
  std::int64_t degree(NodeId v) const { return static_cast<std::int64_t>(neighbours_[v].size()); }
  std::int64_t fieldsAt(NodeId v) const { return fieldsAt_[v]; }

  bool stores(Link link) const { return stored_.count(key(link)) != 0; }
  // Whether the segment a-b crosses a stored link, with the exact test.
  bool crosses(NodeId a, NodeId b) const;

  void add(Link link);
  void remove(Link link);

 private:
  PlanState() = default;
  std::uint64_t key(Link link) const {
    return static_cast<std::uint64_t>(link.source) * static_cast<std::uint64_t>(positions_.size()) +
           static_cast<std::uint64_t>(link.target);
  }
  bool adjacent(NodeId a, NodeId b) const { return stores({a, b}) || stores({b, a}); }
  // Adds delta to the fields at a, b and every common neighbour.
  void countFieldsOn(NodeId a, NodeId b, int delta);

  std::vector<Vec> positions_;  // index 0 unused
  std::vector<std::vector<NodeId>> neighbours_;
  std::vector<std::int64_t> fieldsAt_;
  std::vector<Link> links_;
  std::unordered_set<std::uint64_t> stored_;
  std::int64_t fields_ = 0;
};

}  // namespace korvane
