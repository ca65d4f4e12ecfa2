#pragma once

#include <cstddef>
#include <vector>

#include "engine/vec.h"

namespace korvane {

// The end positions of many stored links, kept column by column so that one
// query segment is tested against four links at a time. Each lane does the
// strict crossing test's arithmetic step for step (the same single-precision
// operations, no fused multiply-add), so the answers are segmentsCross's.
class SegmentScan {
 public:
  std::size_t size() const { return size_; }
  void push(Vec from, Vec to);
  // Moves the last segment into slot i and drops the last slot.
  void removeBySwap(std::size_t i);
  // The first segment, in slot order, that segment p1-p2 crosses; size() when none.
  std::size_t firstCrossed(Vec p1, Vec p2) const;

 private:
  void set(std::size_t i, Vec from, Vec to);
  std::size_t size_ = 0;
  // Padded to whole blocks of four with NaN, which never crosses anything.
  std::vector<float> x3_, y3_, x4_, y4_;
};

}  // namespace korvane
