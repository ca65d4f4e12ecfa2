#include "engine/objective_terms.h"

#include <cmath>

#include "engine/vec_math.h"

namespace korvane {
namespace {

// The one place where an integer expression becomes a score: formed whole in
// 64 bits first, rounded once.
float toFloat(std::int64_t n) { return static_cast<float>(n); }

}  // namespace

float apRatioTerm(float gain, std::int64_t degree, std::int64_t fields) {
  if (degree < 1) return 1000000.0f;
  const float enemy = toFloat(187 * degree + 750 * fields);
  const float friendly = toFloat(313 * degree + 1250 * fields);
  const float ratio = enemy / friendly;
  const float weight = (1.0f - gain) + gain * tanhf(toFloat(fields + 1));
  return ratio / weight;
}

float linkDefenseTerm(std::int64_t degree) {
  const float e = expf(1.0f);
  const float fourNinths = 0.44444445f;  // the float nearest 4/9
  return fourNinths * atanf(toFloat(degree) / e);
}

float sameLinksScore(const std::vector<std::int64_t>& degrees) {
  // No links gives 1/0 = +infinity; one portal or none gives NaN. The search
  // compares these as they are.
  std::int64_t sum = 0;
  for (std::int64_t d : degrees) sum += d;
  const float variance = sampleVariance(degrees);
  const float mean = toFloat(sum) / static_cast<float>(degrees.size());
  return (1.0f + variance) / mean;
}

}  // namespace korvane
