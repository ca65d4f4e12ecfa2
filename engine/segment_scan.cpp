/*
 * Keeps the two end points of each stored link in four float columns (x3, y3, x4, y4) and finds
 * the first stored link a query segment crosses, testing four links per step with compiler vector
 * types. Growth adds one whole block of four NaN slots, and removeBySwap keeps the filled slots
 * packed at the front and refills the freed slot with NaN. Because of that, firstCrossed can read
 * whole blocks past size_, since NaN lanes fail every comparison.
 */
#include "engine/segment_scan.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/crossing.h"

namespace korvane {
namespace {

// Four floats fill the 16-byte vector type below.
constexpr std::size_t kLanes = 4;
using Floats = float __attribute__((vector_size(16)));
using Flags = std::int32_t __attribute__((vector_size(16)));

Floats load(const std::vector<float>& column, std::size_t at) {
  Floats v;
  // memcpy sidesteps the vector type's alignment; reading slots at to at+3 stays in range because
  // the columns always hold whole blocks.
  std::memcpy(&v, column.data() + at, sizeof v);
  return v;
}

Floats broadcast(float x) { return Floats{x, x, x, x}; }

}  // namespace

void SegmentScan::set(std::size_t i, Vec from, Vec to) {
  x3_[i] = from.x;
  y3_[i] = from.y;
  x4_[i] = to.x;
  y4_[i] = to.y;
}

void SegmentScan::push(Vec from, Vec to) {
  // Only a full set of columns grows, by one block: with size 4 and 4 slots, every column becomes
  // 8 long, and slots 4 to 7 are NaN.
  if (size_ == x3_.size()) {
    const std::size_t padded = x3_.size() + kLanes;
    for (auto* column : {&x3_, &y3_, &x4_, &y4_}) column->resize(padded, std::nanf(""));
  }
  set(size_++, from, to);
}

void SegmentScan::removeBySwap(std::size_t i) {
  const std::size_t last = --size_;
  set(i, {x3_[last], y3_[last]}, {x4_[last], y4_[last]});
  // The freed last slot goes back to NaN so that a later scan of its block cannot report it.
  const float nan = std::nanf("");
  set(last, {nan, nan}, {nan, nan});
}

std::size_t SegmentScan::firstCrossed(Vec p1, Vec p2) const {
  // The query's own differences once, as the scalar test forms them.
  const float dx12 = p2.x - p1.x;
  const float dy12 = p2.y - p1.y;
  const Floats vdx12 = broadcast(dx12), vdy12 = broadcast(dy12);
  const Floats vx1 = broadcast(p1.x), vy1 = broadcast(p1.y);
  const Floats zero = broadcast(0.0f), one = broadcast(1.0f);
  // The last block may be partly filled; its lanes past size_ hold NaN and are never flagged.
  for (std::size_t at = 0; at < size_; at += kLanes) {
    const Floats x3 = load(x3_, at), y3 = load(y3_, at), x4 = load(x4_, at), y4 = load(y4_, at);
    const Floats dx34 = x4 - x3;
    const Floats dy34 = y4 - y3;
    const Floats dx13 = x3 - vx1;
    const Floats dy13 = y3 - vy1;
    // d is the cross product of the two directions, and u and t are positions along each segment;
    // only values strictly between 0 and 1 count, so segments that merely touch at an end point do
    // not cross.
    const Floats d = vdx12 * dy34 - vdy12 * dx34;
    const Floats u = (dx13 * vdy12 - dy13 * vdx12) / d;
    const Floats t = (dx13 * dy34 - dy13 * dx34) / d;
    // A zero d divides to an infinity or NaN here, which the d test rejects.
    const Flags crossed = (d != zero) & (zero < u) & (u < one) & (zero < t) & (t < one);
    // A true vector comparison gives -1 in its lane and a false one 0, so OR-ing the lanes lets a
    // block without any crossing be skipped after one check.
    std::int32_t any = 0;
    for (std::size_t lane = 0; lane < kLanes; ++lane) any |= crossed[lane];
    if (!any) continue;
    for (std::size_t lane = 0; lane < kLanes; ++lane)
      if (crossed[lane]) return at + lane;
  }
  // size_ is never a valid slot, so it means that no stored segment crossed.
  return size_;
}

}  // namespace korvane
