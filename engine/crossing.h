#pragma once

#include "engine/portal_graph.h"
#include "engine/vec.h"

#include <cmath>
#include <utility>

namespace korvane {

// Strict crossing of segment p1-p2 with segment p3-p4 in single precision;
// touching, collinear, parallel and NaN cases give false. Every line rounds to
// single precision before the next one uses it, and the operand order of each
// difference is fixed: the search's choice of links depends on these exact
// bits (the build forbids fused multiply-add). Inline: the search runs it
// millions of times.
namespace detail {
// Whether fl(numerator / d) lies strictly between 0 and 1. The quotient's
// sign and its size against 1 are known before dividing, so the division
// runs only where it can land inside; a NaN fails every comparison.
inline bool quotientInsideUnit(float numerator, float d) {
  const bool sameSign = (numerator > 0.0f && d > 0.0f) || (numerator < 0.0f && d < 0.0f);
  if (!sameSign || !(std::fabs(numerator) < std::fabs(d))) return false;
  const float q = numerator / d;
  return 0.0f < q && q < 1.0f;
}
}  // namespace detail

inline bool segmentsCross(Vec p1, Vec p2, Vec p3, Vec p4) {
  const float x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y;
  const float x3 = p3.x, y3 = p3.y, x4 = p4.x, y4 = p4.y;

  const float dx12 = x2 - x1;
  const float dy12 = y2 - y1;
  const float dx34 = x4 - x3;
  const float dy34 = y4 - y3;
  const float dx13 = x3 - x1;
  const float dy13 = y3 - y1;

  const float d = dx12 * dy34 - dy12 * dx34;
  if (d == 0.0f) return false;  // parallel or collinear, overlap included

  // u, the meeting point along p3-p4, then t, along p1-p2.
  if (!detail::quotientInsideUnit(dx13 * dy12 - dy13 * dx12, d)) return false;
  return detail::quotientInsideUnit(dx13 * dy34 - dy13 * dx34, d);
}

bool segmentsCross(const std::pair<Portal, Portal>& first, const std::pair<Portal, Portal>& second);

// Whether the segment from portal a to portal b crosses a stored link of g.
bool crossesExisting(const PortalGraph& g, NodeId a, NodeId b);

}  // namespace korvane
