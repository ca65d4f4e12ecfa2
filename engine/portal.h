#pragma once

#include <string>

#include "engine/vec.h"

namespace korvane {

// The label of a graph node: a portal's name and its position.
struct Portal {
  std::string name;
  Vec pos;
};

}  // namespace korvane
