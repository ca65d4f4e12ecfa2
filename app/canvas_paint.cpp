/*
 * Draws the map image and the portal graph onto the scrollable canvas. A paint event reaches
 * onCanvasPaint, which finds the visible rectangle and has paintBuffered render it into an
 * off-screen bitmap in canvas coordinates before copying it to the window. paintCanvas draws the
 * image at the origin. drawGraph then turns the graph into element lists, leaving out positions
 * that cannot be drawn, and draws links, portal dots and labels in that order. Labels carry names
 * cut to longestLabel characters.
 */
#include "app/canvas_paint.h"

#include <cmath>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/scrolwin.h>

#include "files/codec/utf8.h"

namespace korvane {
namespace {

const wxColour red(255, 0, 0);
const wxColour black(0, 0, 0);
constexpr int portalRadius = 5;
constexpr int labelOffset = 5;

// The drawing backend keeps device coordinates in 24.8 fixed point and wraps
// beyond 2^23, drawing lines in the wrong place. Half of that leaves room for
// the view offset, the dot and the label; no map image comes near it.
constexpr float drawableLimit = 4194304.0f;  // 2^22

// NaN fails the comparison, so NaN and both infinities count as not drawable.
bool drawable(float coordinate) { return std::fabs(coordinate) <= drawableLimit; }

wxString toWx(const std::string& name) { return wxString::FromUTF8(name); }

// The label font: the context's font, or the toolkit's default one, in the
// Swiss family.
wxFont labelFont(const wxDC& dc) {
  const wxFont current = dc.GetFont();
  // A context without a valid font gets a 10-point normal one.
  if (!current.IsOk())
    return wxFont(10, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                  wxEmptyString, wxFONTENCODING_DEFAULT);
  return wxFont(current.GetPointSize(), wxFONTFAMILY_SWISS, current.GetStyle(), current.GetWeight(),
                current.GetUnderlined(), current.GetFaceName(), current.GetEncoding());
}

}  // namespace

// Counts a character at each byte that isContinuationByte rejects and cuts just before the byte
// that starts character longestLabel + 1, so no character is split; for example, 501 ASCII
// characters give the first 500.
std::string visibleName(std::string_view name) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (!isContinuationByte(name[i]) && ++characters > longestLabel)
      return std::string(name.substr(0, i));
  return std::string(name);
}

wxPoint vecToPoint(Vec v) { return wxPoint(static_cast<int>(v.x), static_cast<int>(v.y)); }

std::optional<wxPoint> drawablePoint(Vec v) {
  if (!drawable(v.x) || !drawable(v.y)) return std::nullopt;
  return vecToPoint(v);
}

std::vector<LinkElement> linkElements(const PortalGraph& g) {
  std::vector<LinkElement> links;
  for (const Link& link : storedLinks(g)) {
    const Portal& source = portalOf(g, link.source);
    const Portal& target = portalOf(g, link.target);
    const auto sourcePos = drawablePoint(source.pos);
    const auto targetPos = drawablePoint(target.pos);
    if (sourcePos && targetPos)
      links.push_back(
          {{visibleName(source.name), *sourcePos}, {visibleName(target.name), *targetPos}});
  }
  return links;
}

std::vector<PortalElement> portalElements(const PortalGraph& g) {
  std::vector<PortalElement> portals;
  // Visited in place: a copy of every portal would copy every name whole.
  g.nodes().forEach([&](NodeId, const NodeRecord& node) {
    if (const auto pos = drawablePoint(node.portal.pos))
      portals.push_back({visibleName(node.portal.name), *pos});
  });
  return portals;
}

void drawLinks(wxDC& dc, const std::vector<LinkElement>& links) {
  wxPen linkPen(red, 3, wxPENSTYLE_SOLID);
  linkPen.SetCap(wxCAP_ROUND);
  linkPen.SetJoin(wxJOIN_ROUND);
  for (const LinkElement& link : links) {
    // The pen stays set: the portal dots that follow take it as their outline.
    dc.SetPen(linkPen);
    dc.DrawLine(link.source.pos, link.target.pos);
  }
}

void drawPortals(wxDC& dc, const std::vector<PortalElement>& portals) {
  for (const PortalElement& portal : portals) {
    dc.SetBrush(wxBrush(red, wxBRUSHSTYLE_SOLID));
    dc.DrawCircle(portal.pos, portalRadius);
  }
}

void drawLabels(wxDC& dc, const std::vector<PortalElement>& portals) {
  // All of the context's pen, brush, font and text colours are saved and put back around each
  // label, so the black text and label font do not carry into later drawing.
  for (const PortalElement& portal : portals) {
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    const wxFont font = dc.GetFont();
    const wxColour foreground = dc.GetTextForeground();
    const wxColour background = dc.GetTextBackground();

    dc.SetTextForeground(black);
    dc.SetFont(labelFont(dc));
    dc.DrawText(toWx(portal.name), portal.pos + wxPoint(labelOffset, labelOffset));

    dc.SetPen(pen);
    dc.SetBrush(brush);
    dc.SetFont(font);
    dc.SetTextForeground(foreground);
    dc.SetTextBackground(background);
  }
}

// Links first, then dots over their ends, then labels on top.
void drawGraph(wxDC& dc, const Var<PortalGraph>& graphVar) {
  const PortalGraph g = graphVar.get();
  const std::vector<LinkElement> links = linkElements(g);
  const std::vector<PortalElement> portals = portalElements(g);
  drawLinks(dc, links);
  drawPortals(dc, portals);
  drawLabels(dc, portals);
}

void paintCanvas(const Var<MapImage>& imageVar, const Var<PortalGraph>& graphVar, wxDC& dc) {
  // An empty or unusable image is skipped and only the graph is drawn; the bitmap goes down
  // without a mask.
  if (const MapImage& image = imageVar.get(); image && image->IsOk())
    dc.DrawBitmap(*image, 0, 0, false);
  drawGraph(dc, graphVar);
}

wxRect viewRect(const wxScrolledWindow& canvas) {
  int unitX = 0, unitY = 0;
  // The view start is in scroll units, so it is scaled by pixels per unit: start (3, 2) at 10
  // pixels per unit gives origin (30, 20), sized to the client area.
  canvas.GetScrollPixelsPerUnit(&unitX, &unitY);
  const wxPoint start = canvas.GetViewStart();
  return wxRect(wxPoint(start.x * unitX, start.y * unitY), canvas.GetClientSize());
}

void paintBuffered(wxDC& target, const wxRect& view, const wxBrush& background,
                   const Var<MapImage>& imageVar, const Var<PortalGraph>& graphVar) {
  // An empty view has nothing to show, and no buffer is made for it.
  if (view.IsEmpty()) return;
  wxBitmap buffer(view.width, view.height, target);
  wxMemoryDC memory(&target);
  memory.SelectObject(buffer);
  // Canvas coordinates land on the buffer, whatever the scroll position.
  memory.SetDeviceOrigin(-view.x, -view.y);
  // Clipping limits drawing to the view, the part the buffer holds.
  memory.SetClippingRegion(view);
  memory.SetBackground(background);
  memory.SetBrush(background);
  memory.Clear();
  paintCanvas(imageVar, graphVar, memory);
  // Both contexts use canvas coordinates, so the view's origin serves as both source and
  // destination.
  target.Blit(view.x, view.y, view.width, view.height, &memory, view.x, view.y, wxCOPY, false);
  // Detaches the buffer before the memory context and the bitmap are destroyed.
  memory.SelectObject(wxNullBitmap);
}

void onCanvasPaint(wxScrolledWindow* canvas, const Var<MapImage>& imageVar,
                   const Var<PortalGraph>& graphVar) {
  wxPaintDC dc(canvas);
  // PrepareDC shifts the paint context by the scroll position, which paintBuffered requires.
  canvas->PrepareDC(dc);
  paintBuffered(dc, viewRect(*canvas), wxBrush(canvas->GetBackgroundColour()), imageVar, graphVar);
}

void exportPng(const Var<MapImage>& imageVar, const Var<PortalGraph>& graphVar) {
  wxBitmap bitmap(400, 400, 8);
  {
    wxMemoryDC dc(bitmap);
    paintCanvas(imageVar, graphVar, dc);
  }
  bitmap.ConvertToImage().SaveFile("korvaneout.png", wxBITMAP_TYPE_PNG);
}

}  // namespace korvane
