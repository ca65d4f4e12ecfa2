#pragma once

#include <string>

#include "engine/vec.h"

namespace korvane {

// The shortest digits strictly inside the rounding interval of x (both
// midpoints excluded; at a tie of two last digits the nearer, then the
// larger), laid out plainly for 0.1 <= |x| < 1e7 ("430.0", "0.5") and with
// an exponent otherwise ("1.0e-2"); "NaN", "Infinity", "-Infinity", "-0.0".
std::string floatText(float x);

// The shortest digits that read back as the same double, in the same layout.
std::string doubleText(double x);

// "(" x "," y ")" with no spaces.
std::string vecToText(Vec v);

}  // namespace korvane
