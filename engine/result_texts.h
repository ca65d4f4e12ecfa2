#pragma once

#include <string>

#include "engine/fields.h"

namespace korvane {

// The five result figures of a plan as the window shows them.
struct ResultTexts {
  std::string enemyAp;
  std::string friendlyAp;
  std::string fields;
  std::string links;
  std::string ratio;  // enemy over friendly AP; "NaN" for a plan without links
};

ResultTexts resultTexts(const ApStats& stats);

}  // namespace korvane
