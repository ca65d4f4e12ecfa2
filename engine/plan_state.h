#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/pair_table.h"
#include "engine/portal_graph.h"
#include "engine/segment_scan.h"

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

  bool stores(Link link) const { return slot_.get(link.source, link.target) != kAbsent; }
  // Whether the segment a-b crosses a stored link, with the exact test. A
  // link found crossing a-b is remembered: while it stays stored the answer
  // stays true, whatever else changes.
  bool crosses(NodeId a, NodeId b);

  void add(Link link);
  void remove(Link link);

 private:
  static constexpr std::int32_t kAbsent = -1;
  static constexpr std::size_t kWitnessLimit = 1u << 20;
  explicit PlanState(std::size_t portals)
      : neighbours_(portals + 1), fieldsAt_(portals + 1), slot_(portals, kAbsent),
        witness_(portals, Witness{0, 0}) {}

  // A link known to cross a pair; compact, as there is one per pair.
  struct Witness {
    std::int32_t source;
    std::int32_t target;
  };

  bool adjacent(NodeId a, NodeId b) const { return stores({a, b}) || stores({b, a}); }
  // Adds delta to the fields at a, b and every common neighbour.
  void countFieldsOn(NodeId a, NodeId b, int delta);

  std::vector<Vec> positions_{Vec{}};  // index 0 unused
  std::vector<std::vector<NodeId>> neighbours_;
  std::vector<std::int64_t> fieldsAt_;
  std::vector<Link> links_;        // in no particular order
  SegmentScan segments_;           // their end positions, slot for slot
  PairTable<std::int32_t> slot_;   // where a stored link stands in links_
  PairTable<Witness> witness_;
  std::int64_t fields_ = 0;
};

}  // namespace korvane
