#include "engine/vec_math.h"

#include <cmath>

namespace korvane {
namespace {

float signum(float x) {
  if (x > 0.0f) return 1.0f;
  if (x < 0.0f) return -1.0f;
  return x;  // zeros keep their sign, NaN stays NaN
}

// Length of the side from p to q; each step rounds to single precision.
float sideLength(Vec p, Vec q) {
  const float dx = q.x - p.x;
  const float dy = q.y - p.y;
  return sqrtf(dx * dx + dy * dy);
}

std::int64_t integerSum(const std::vector<std::int64_t>& xs) {
  std::int64_t sum = 0;
  for (std::int64_t x : xs) sum += x;
  return sum;
}

}  // namespace

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, Vec b) { return {a.x * b.x, a.y * b.y}; }
Vec operator-(Vec a) { return {-a.x, -a.y}; }
Vec vecAbs(Vec a) { return {std::fabs(a.x), std::fabs(a.y)}; }
Vec vecSignum(Vec a) { return {signum(a.x), signum(a.y)}; }
Vec vecFromInteger(std::int64_t n) { return {static_cast<float>(n), static_cast<float>(n)}; }
Vec vecReplace(Vec, float c) { return {c, c}; }
bool operator==(Vec a, Vec b) { return a.x == b.x && a.y == b.y; }
bool operator!=(Vec a, Vec b) { return !(a == b); }

Vec vecCombine(Vec a, Vec b) { return a - b; }

float dotProduct(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }

float crossProduct(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }

float vecNorm(Vec a) { return sqrtf(a.x * a.x + a.y * a.y); }

float vecAngle(Vec a, Vec b) {
  // A zero vector gives 0/0 and so a NaN angle, which the coverage test relies on.
  const float product = vecNorm(a) * vecNorm(b);
  return acosf(dotProduct(a, b) / product);
}

float triangleArea(const Portal& p1, const Portal& p2, const Portal& p3) {
  const float d12 = sideLength(p1.pos, p2.pos);
  const float d23 = sideLength(p2.pos, p3.pos);
  const float d31 = sideLength(p3.pos, p1.pos);
  const float s = ((d12 + d23) + d31) / 2.0f;
  return sqrtf(((s * (s - d12)) * (s - d23)) * (s - d31));
}

float triangleAreaAt(const PortalGraph& g, NodeId u, NodeId v, NodeId w) {
  return triangleArea(portalOf(g, u), portalOf(g, v), portalOf(g, w));
}

double sumOfSquares(double start, const std::vector<double>& xs) {
  double sum = start;
  for (double x : xs) sum = sum + x * x;
  return sum;
}

float meanFloat(const std::vector<std::int64_t>& xs) {
  return static_cast<float>(integerSum(xs)) / static_cast<float>(xs.size());
}

double meanDouble(const std::vector<std::int64_t>& xs) {
  return static_cast<double>(integerSum(xs)) / static_cast<double>(xs.size());
}

float sampleVariance(const std::vector<std::int64_t>& xs) {
  // Mean and squared deviations in double; only the final division in single
  // precision, which decides "Same # Links" scores bit for bit.
  const double mean = meanDouble(xs);
  std::vector<double> deviations;
  deviations.reserve(xs.size());
  for (std::int64_t x : xs) deviations.push_back(static_cast<double>(x) - mean);
  const float q = static_cast<float>(sumOfSquares(0.0, deviations));
  return q / (static_cast<float>(xs.size()) - 1.0f);
}

}  // namespace korvane
