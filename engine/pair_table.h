#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/portal_graph.h"

namespace korvane {

// A value for every ordered pair of portals 1..n: a plain array while n is
// small enough, a hash table beyond. Absent pairs read as the empty value.
template <class T>
class PairTable {
 public:
  explicit PairTable(std::size_t portals, T empty = T{})
      : side_(portals + 1), empty_(empty), dense_(portals <= kDenseLimit) {
    if (dense_) cells_.assign(side_ * side_, empty);
  }

  const T& get(NodeId a, NodeId b) const {
    if (dense_) return cells_[index(a, b)];
    const auto found = sparse_.find(index(a, b));
    return found == sparse_.end() ? empty_ : found->second;
  }

  bool dense() const { return dense_; }
  // Pairs held apart from the plain array (none while dense).
  std::size_t sparseSize() const { return sparse_.size(); }
  void clearSparse() { sparse_.clear(); }

  void set(NodeId a, NodeId b, T value) {
    if (dense_) cells_[index(a, b)] = value;
    else sparse_[index(a, b)] = value;
  }

 private:
  static constexpr std::size_t kDenseLimit = 2048;
  std::size_t index(NodeId a, NodeId b) const {
    return static_cast<std::size_t>(a) * side_ + static_cast<std::size_t>(b);
  }

  std::size_t side_;
  T empty_;
  bool dense_;
  std::vector<T> cells_;
  std::unordered_map<std::size_t, T> sparse_;
};

}  // namespace korvane
