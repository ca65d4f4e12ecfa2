#pragma once

#include <array>
#include <optional>

#include "engine/portal_graph.h"

namespace korvane {

// Scores a plan; lower is better.
using Objective = float (*)(float gain, const PortalGraph& g);

float apRatioAt(float gain, const PortalGraph& g, NodeId v);

float scoreAPRatio(float gain, const PortalGraph& g);
float scoreAP(float gain, const PortalGraph& g);
float scoreLinks(float gain, const PortalGraph& g);
float scoreFields(float gain, const PortalGraph& g);
float scoreSameLinks(float gain, const PortalGraph& g);
float scoreTessalyEvent(float gain, const PortalGraph& g);
float scoreLinkDefense(float gain, const PortalGraph& g);

struct ObjectiveEntry {
  const char* label;
  Objective score;
};

// In the order of the objective choice: index 0 is "AP Ratio".
const std::array<ObjectiveEntry, 7>& objectiveTable();

}  // namespace korvane
