/*
 * Turns a plain left click on the map canvas into a new named portal. onCanvasMouse passes only
 * placement presses on, converted to unscrolled canvas coordinates, to onCanvasClick. That asks
 * for a name, enables the OptButton button and replaces graphVar's graph with one holding the new
 * portal; the canvas is repainted even when nothing was added.
 */
#include "app/portal_placement.h"

#include <string>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>

#include "app/dialogs.h"

namespace korvane {
namespace {

// A graph with 3 nodes proposes the name "portal3".
wxString defaultPortalName(const PortalGraph& g) { return "portal" + std::to_string(nodeCount(g)); }

}  // namespace

Vec pointToVec(wxPoint point) {
  return Vec{static_cast<float>(point.x), static_cast<float>(point.y)};
}

void onCanvasClick(wxFrame* frame, wxScrolledWindow* canvas, Var<PortalGraph>& graphVar,
                   const DataDict& dict, wxPoint position) {
  const wxString name = dialogs().textFromUser(frame, "Please enter a name for this portal", "Name",
                                               defaultPortalName(graphVar.get()));
  if (!name.empty()) {
    getButton(ButtonName::OptButton, dict)->Enable(true);
    // The dialog is modal, so the graph read here is the one it was opened on.
    graphVar.set(insertPortals(graphVar.get(), {Portal{name.utf8_string(), pointToVec(position)}}));
  }
  canvas->Refresh(false);
}

bool isPlacementPress(const wxMouseEvent& event) {
  return event.GetEventType() == wxEVT_LEFT_DOWN && !event.AltDown() && !event.ShiftDown() &&
         !event.ControlDown();
}

void onCanvasMouse(wxMouseEvent& event, wxFrame* frame, wxScrolledWindow* canvas,
                   Var<PortalGraph>& graphVar, const DataDict& dict) {
  if (!isPlacementPress(event)) {
    event.Skip();
    return;
  }
  // Unscrolled coordinates keep the portal on the same map spot however far the canvas is
  // scrolled.
  onCanvasClick(frame, canvas, graphVar, dict, canvas->CalcUnscrolledPosition(event.GetPosition()));
}

}  // namespace korvane
