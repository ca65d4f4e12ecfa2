#pragma once

namespace korvane {

// A position on the map image (pixels, origin top left) or a difference of
// two positions. Single precision throughout: scores depend on it.
struct Vec {
  float x = 0.0f;
  float y = 0.0f;
};

}  // namespace korvane
