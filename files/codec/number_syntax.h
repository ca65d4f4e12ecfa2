#pragma once

#include <optional>
#include <string_view>

#include "engine/node_map.h"
#include "engine/vec.h"

namespace korvane {

// Reads a position "(x,y)": white space around any token, the pair and each
// number in any number of further parentheses, each number an optional minus
// token and then decimal digits with an optional fraction and exponent, 0x
// and hexadecimal or 0o and octal digits, NaN or Infinity. The value is the
// exact number rounded to the nearest float. None when the text is anything else.
std::optional<Vec> readPosition(std::string_view text);

// Reads a node identifier: an optional minus sign and decimal, 0x-hexadecimal
// or 0o-octal digits, the whole in any number of parentheses, nothing else.
// Values beyond 64 bits stay beyond every portal: they saturate.
std::optional<NodeId> readNodeId(std::string_view text);

}  // namespace korvane
