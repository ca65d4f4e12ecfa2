#pragma once

#include "app/data_dict.h"
#include "app/state_var.h"
#include "engine/objectives.h"
#include "engine/portal_graph.h"

class wxScrolledWindow;

namespace korvane {

// The objective at an index of the objective choice (0 is "AP Ratio");
// throws std::out_of_range for any index outside 0..6.
Objective objectiveFor(int index);

// "Optimize!": plans links between the portals of graphVar from scratch and
// shows the plan's figures.
void runOptimizer(wxScrolledWindow* canvas, Var<PortalGraph>& graphVar, const Var<int>& choiceVar,
                  const DataDict& dict);

// "Reset": drops every portal, blanks the figures and disables "Optimize!".
void resetGraph(wxScrolledWindow* canvas, Var<PortalGraph>& graphVar, const DataDict& dict);

}  // namespace korvane
