/*
 * Writes floats, doubles and vectors as decimal text with the shortest digits that read back to
 * the same value. Float digits come from an exact search over decimal grids, with every comparison
 * against the rounding midpoints done in BigUnsigned; double digits come from std::to_chars.
 * layout places digits and exponent plainly or in scientific form, once numberText has handled
 * NaN, sign, infinity and zero.
 */
#include "engine/number_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace korvane {
namespace {

// Just enough unsigned big-integer arithmetic to compare c * 10^k with
// n * 2^e exactly over the whole single-precision range.
class BigUnsigned {
 public:
  explicit BigUnsigned(std::uint64_t v) {
    while (v) {
      limbs_.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
  }
  void multiply(std::uint32_t m) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t p = std::uint64_t{limb} * m + carry;
      limb = static_cast<std::uint32_t>(p);
      carry = p >> 32;
    }
    if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
  }
  void multiplyPow10(int k) {
    for (; k >= 9; k -= 9) multiply(1000000000u);
    for (; k > 0; --k) multiply(10);
  }
  void shiftLeft(int bits) {
    // Limbs run least significant first and zero has none; shifting zero must add no zero limbs,
    // since compare orders by limb count first.
    if (limbs_.empty()) return;
    limbs_.insert(limbs_.begin(), static_cast<std::size_t>(bits / 32), 0u);
    if (bits % 32) multiply(1u << (bits % 32));
  }
  friend int compare(const BigUnsigned& a, const BigUnsigned& b) {
    if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
    for (std::size_t i = a.limbs_.size(); i-- > 0;)
      if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
    return 0;
  }

 private:
  std::vector<std::uint32_t> limbs_;
};

// Sign of c * 10^k - n * 2^e.
int compareScaled(std::uint64_t c, int k, std::uint64_t n, int e) {
  BigUnsigned left(c);
  BigUnsigned right(n);
  // A negative exponent moves to the other side as a positive one, keeping both sides integers: 5
  // * 10^-1 against 1 * 2^-1 becomes 5 * 2 against 1 * 10, which are equal.
  left.multiplyPow10(k > 0 ? k : 0);
  left.shiftLeft(e < 0 ? -e : 0);
  right.multiplyPow10(k < 0 ? -k : 0);
  right.shiftLeft(e > 0 ? e : 0);
  return compare(left, right);
}

struct Digits {
  std::string digits;  // d1 d2 ... dn, d1 not 0
  int exponent;        // value = 0.d1...dn * 10^exponent
};

// Free-format shortest digits of a positive finite float: the coarsest
// decimal grid with a point strictly between the two rounding midpoints;
// of the grid points around x the nearer wins, the larger at a tie.
Digits shortestFloatDigits(float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const int biased = static_cast<int>((bits >> 23) & 0xff);
  const std::uint64_t fraction = bits & 0x7fffff;
  const std::uint64_t m = biased == 0 ? fraction : fraction | (1u << 23);
  // Two extra bits make the midpoints integers: x is 4m units and the midpoint to the next float
  // is 4m + 2.
  const int e = (biased == 0 ? -149 : biased - 150) - 2;  // values below in units of 2^e
  const std::uint64_t mid = 4 * m;
  const std::uint64_t high = mid + 2;
  // Just above a power of two the lower neighbour is half as far away.
  const std::uint64_t low = (fraction == 0 && biased > 1) ? mid - 1 : mid - 2;

  // Starts one grid above x's magnitude and refines until a grid point fits strictly between low
  // and high.
  int j = static_cast<int>(std::floor(std::log10(static_cast<double>(x)))) + 2;
  for (;; --j) {
    // The long double quotient can be off by one, so exact comparisons settle on the largest down
    // with down * 10^j <= x.
    auto down = static_cast<std::int64_t>(std::floor(static_cast<long double>(x) /
                                                     std::pow(10.0L, static_cast<long double>(j))));
    while (down > 0 && compareScaled(down, j, mid, e) > 0) --down;
    while (compareScaled(down + 1, j, mid, e) <= 0) ++down;
    const std::int64_t up = down + 1;
    const bool downFits = down > 0 && compareScaled(down, j, low, e) > 0;
    const bool upFits = compareScaled(up, j, high, e) < 0;
    if (!downFits && !upFits) continue;
    std::int64_t chosen = downFits ? down : up;
    // (2down + 1) * 10^j against 2mid compares the midpoint of the two grid points with x.
    if (downFits && upFits) chosen = compareScaled(2 * down + 1, j, 2 * mid, e) > 0 ? down : up;
    int k = j;
    while (chosen % 10 == 0) {
      chosen /= 10;
      ++k;
    }
    std::string text = std::to_string(chosen);
    const int n = static_cast<int>(text.size());
    // For 0.5 the search stops at j = -1 with chosen 5, giving digits 5 and exponent 0.
    return {std::move(text), n + k};
  }
}

Digits shortestDoubleDigits(double x) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific);
  const std::string text(buffer, result.ptr);
  const auto ePos = text.find('e');
  std::string digits;
  for (char c : text.substr(0, ePos))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The scientific exponent plus one fits the 0.d1d2 form: 1.25e+00 gives digits 125 and exponent
  // 1.
  return {digits, std::stoi(text.substr(ePos + 1)) + 1};
}

std::string layout(const Digits& d) {
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  // Exponents 0 to 7, values from 0.1 up to below 10^7, print plainly, so digits 5 with exponent 3
  // give 500.0; others print in scientific form, such as 1.0e-3 for 0.001.
  if (e == 0) return "0." + d.digits;
  if (e > 0 && e <= 7) {
    std::string whole = d.digits.substr(0, std::min(n, e));
    whole.append(static_cast<std::size_t>(std::max(0, e - n)), '0');
    const std::string rest = n > e ? d.digits.substr(static_cast<std::size_t>(e)) : "0";
    return whole + "." + rest;
  }
  const std::string rest = n > 1 ? d.digits.substr(1) : "0";
  return d.digits.substr(0, 1) + "." + rest + "e" + std::to_string(e - 1);
}

template <class T, class DigitsOf>
std::string numberText(T x, DigitsOf digitsOf) {
  // NaN is tested before the sign, so a negative NaN prints NaN; -0.0 passes signbit and prints
  // -0.0.
  if (std::isnan(x)) return "NaN";
  if (std::signbit(x)) return "-" + numberText(-x, digitsOf);
  if (std::isinf(x)) return "Infinity";
  if (x == 0) return "0.0";
  return layout(digitsOf(x));
}

}  // namespace

std::string floatText(float x) { return numberText(x, shortestFloatDigits); }

std::string doubleText(double x) { return numberText(x, shortestDoubleDigits); }

std::string vecToText(Vec v) { return "(" + floatText(v.x) + "," + floatText(v.y) + ")"; }

}  // namespace korvane
