#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/brush.h>
#include <wx/gdicmn.h>

#include "app/main_window.h"
#include "app/state_var.h"
#include "engine/portal_graph.h"
#include "engine/vec.h"

class wxDC;
class wxScrolledWindow;

namespace korvane {

// The most characters of a name that a label shows: more than a screen holds
// in one line, and few enough that a repaint stays fast whatever a name holds.
inline constexpr std::size_t longestLabel = 500;
// The first longestLabel characters of a UTF-8 name; a shorter name whole.
std::string visibleName(std::string_view name);

// A portal as the canvas draws it: the visible part of its name and its
// drawing position.
struct PortalElement {
  std::string name;
  wxPoint pos;
};

// A stored link as the canvas draws it, with both of its portals.
struct LinkElement {
  PortalElement source;
  PortalElement target;
};

// Truncates each coordinate toward zero; the position must be drawable.
wxPoint vecToPoint(Vec v);
// The drawing position of v, or none when v cannot be drawn: NaN, an
// infinity, or a coordinate too large for the toolkit's integer arithmetic.
std::optional<wxPoint> drawablePoint(Vec v);

// The elements of g in drawing order; portals that cannot be drawn, and
// every link that touches one, are left out.
std::vector<LinkElement> linkElements(const PortalGraph& g);
std::vector<PortalElement> portalElements(const PortalGraph& g);

void drawLinks(wxDC& dc, const std::vector<LinkElement>& links);
void drawPortals(wxDC& dc, const std::vector<PortalElement>& portals);
void drawLabels(wxDC& dc, const std::vector<PortalElement>& portals);
void drawGraph(wxDC& dc, const Var<PortalGraph>& graphVar);

// Draws the map image at (0, 0), then the graph, in canvas coordinates.
void paintCanvas(const Var<MapImage>& imageVar, const Var<PortalGraph>& graphVar, wxDC& dc);

// The visible part of a scrolled canvas in canvas coordinates.
wxRect viewRect(const wxScrolledWindow& canvas);
// Paints the view of the canvas through an off-screen buffer and copies it
// to target, which must already follow the scroll position (PrepareDC).
void paintBuffered(wxDC& target, const wxRect& view, const wxBrush& background,
                   const Var<MapImage>& imageVar, const Var<PortalGraph>& graphVar);
// The canvas's paint handler.
void onCanvasPaint(wxScrolledWindow* canvas, const Var<MapImage>& imageVar,
                   const Var<PortalGraph>& graphVar);

// Writes the image and graph, 400 by 400 pixels, to "korvaneout.png" in the
// working directory. No command calls it.
void exportPng(const Var<MapImage>& imageVar, const Var<PortalGraph>& graphVar);

}  // namespace korvane
