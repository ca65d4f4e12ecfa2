#pragma once

#include <wx/gdicmn.h>

#include "app/data_dict.h"
#include "app/state_var.h"
#include "engine/portal_graph.h"
#include "engine/vec.h"

class wxFrame;
class wxMouseEvent;
class wxScrolledWindow;

namespace korvane {

// A clicked canvas position as a portal position; exact up to 2^24.
Vec pointToVec(wxPoint point);

// Asks for a name and adds a portal at the clicked position (canvas
// coordinates); a cancelled or empty name adds nothing.
void onCanvasClick(wxFrame* frame, wxScrolledWindow* canvas, Var<PortalGraph>& graphVar,
                   const DataDict& dict, wxPoint position);

// True for a left-button press made without Alt, Shift or Control.
bool isPlacementPress(const wxMouseEvent& event);

// The canvas's mouse handler: a placement press goes to onCanvasClick at its
// position on the map image; every other event is left to the toolkit.
void onCanvasMouse(wxMouseEvent& event, wxFrame* frame, wxScrolledWindow* canvas,
                   Var<PortalGraph>& graphVar, const DataDict& dict);

}  // namespace korvane
