#pragma once

#include <cstdint>
#include <vector>

#include "engine/portal.h"
#include "engine/portal_graph.h"
#include "engine/vec.h"

namespace korvane {

// Component-wise arithmetic; every step in single precision.
Vec operator+(Vec a, Vec b);
Vec operator-(Vec a, Vec b);
Vec operator*(Vec a, Vec b);  // component product, not a dot product
Vec operator-(Vec a);
Vec vecAbs(Vec a);
Vec vecSignum(Vec a);
Vec vecFromInteger(std::int64_t n);
Vec vecReplace(Vec a, float c);
bool operator==(Vec a, Vec b);  // NaN components are unequal to everything
bool operator!=(Vec a, Vec b);
template <class F>
Vec vecMap(F&& f, Vec a) {
  return Vec{f(a.x), f(a.y)};
}

Vec vecCombine(Vec a, Vec b);  // a - b
float dotProduct(Vec a, Vec b);
float crossProduct(Vec a, Vec b);
float vecNorm(Vec a);
float vecAngle(Vec a, Vec b);
float triangleArea(const Portal& p1, const Portal& p2, const Portal& p3);
float triangleAreaAt(const PortalGraph& g, NodeId u, NodeId v, NodeId w);
double sumOfSquares(double start, const std::vector<double>& xs);
float meanFloat(const std::vector<std::int64_t>& xs);
double meanDouble(const std::vector<std::int64_t>& xs);
float sampleVariance(const std::vector<std::int64_t>& xs);

}  // namespace korvane
