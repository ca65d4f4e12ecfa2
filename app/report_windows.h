#pragma once

#include "app/state_var.h"
#include "engine/portal_graph.h"

class wxFrame;

namespace korvane {

// Each call opens a new top-level "Portal Links" window (no parent, so it
// outlives the main frame) showing the graph as it is now; it never follows
// later changes. Returns the shown frame, which owns itself until closed.
wxFrame* showPortalLinks(const Var<PortalGraph>& graphVar);

// The same for the "Portal Importance Ranking" window.
wxFrame* showPortalRanking(const Var<PortalGraph>& graphVar);

}  // namespace korvane
