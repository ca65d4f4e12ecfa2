#include "engine/result_texts.h"

#include "engine/number_text.h"

namespace korvane {

ResultTexts resultTexts(const ApStats& stats) {
  // Both conversions are exact; with no link the ratio is 0/0.
  const double ratio = static_cast<double>(stats.enemyAp) / static_cast<double>(stats.friendlyAp);
  return {std::to_string(stats.enemyAp), std::to_string(stats.friendlyAp),
          std::to_string(stats.fields), std::to_string(stats.links), doubleText(ratio)};
}

}  // namespace korvane
