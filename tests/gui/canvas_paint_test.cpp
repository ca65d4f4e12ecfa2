/*
 * Tests the canvas drawing code by painting into off-screen bitmaps and checking chosen pixels:
 * link colour and width, dot outlines, where labels go, the map under the graph, and which portals
 * are left out. Most tests go through paint(), which wraps a graph and an optional map in Var
 * values and calls paintBuffered over a black bitmap. Any area paintBuffered leaves unpainted
 * therefore stays black and cannot pass for the white background. The ScrolledCanvas fixture
 * instead uses a shown CanvasWindow scrolled away from the origin, once through a direct buffered
 * paint and once through a toolkit paint. Other tests cover point truncation, label cutting by
 * UTF-8 character, and the PNG export.
 */
#include "app/canvas_paint.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/canvas_handlers.h"
#include "canvas_fixture.h"
#include "pixels.h"

namespace korvane {
namespace {

using testing::hasColour;
using testing::insideDot;
using testing::isDark;
using testing::isRed;
using testing::isWhite;
using testing::solidImage;

// Map and drawing-context colours that the checks look for, chosen apart from the red, white and
// dark that the painting itself produces.
const wxColour blue(0, 0, 255);
const wxColour green(0, 255, 0);

// Portals go in before links because links name portal ids, which these tests count from 1 in
// insertion order: for portals a, b, c the link {1, 3} joins a to c.
PortalGraph graphOf(const std::vector<Portal>& portals, const std::vector<Link>& links = {}) {
  return insertLinks(insertPortals(emptyGraph(), portals), links);
}

// Paints the canvas view (0, 0, width, height) through the off-screen buffer
// onto a black target, so that anything not painted shows.
wxImage paint(int width, int height, const PortalGraph& graph, MapImage image = std::nullopt) {
  const Var<MapImage> imageVar(std::move(image));
  const Var<PortalGraph> graphVar(graph);
  wxBitmap target(width, height);
  {
    // The DC lives in its own block so that it lets go of target before ConvertToImage reads the
    // bitmap.
    wxMemoryDC dc(target);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    // The white brush is the background, so white means painted background and black means nothing
    // was painted there.
    paintBuffered(dc, wxRect(0, 0, width, height), *wxWHITE_BRUSH, imageVar, graphVar);
  }
  return target.ConvertToImage();
}

// Counts the pixels for which test holds; an all-white 120 by 80 image gives 9600.
int countPixels(const wxImage& image, bool (*test)(const wxImage&, int, int)) {
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) count += test(image, x, y) ? 1 : 0;
  return count;
}

// Both conversions truncate toward zero, not floor: -3.5 gives -3 and -0.5 gives 0, where floor
// would give -4 and -1. 4194304 is still drawable, while 4194305 in undrawable is refused.
TEST(CanvasPositions, TruncateTowardZero) {
  const struct {
    Vec v;
    wxPoint expected;
  } cases[] = {
      {{430.0f, 12.7f}, {430, 12}},
      {{-3.5f, 0.99f}, {-3, 0}},
      {{10.9f, -0.5f}, {10, 0}},
      {{4194304.0f, -4194304.0f}, {4194304, -4194304}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vecToPoint(c.v), c.expected) << c.v.x << "," << c.v.y;
    EXPECT_EQ(drawablePoint(c.v), c.expected) << c.v.x << "," << c.v.y;
  }
}

// Each value here must be refused on either axis: NaN, both infinities, values beyond the int
// range, and values just past 4194304.
const float undrawable[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            1e10f,
                            -3e9f,
                            2147483520.0f,  // the largest float below 2^31
                            1e7f,           // past the drawing backend's fixed-point range
                            4194305.0f};

// Each axis is checked alone, so one bad coordinate must be enough to refuse the point.
TEST(CanvasPositions, PositionsOnlyAFileCanCarryAreNotDrawable) {
  for (const float bad : undrawable) {
    EXPECT_FALSE(drawablePoint({bad, 5.0f})) << bad;
    EXPECT_FALSE(drawablePoint({5.0f, bad})) << bad;
  }
}

TEST(CanvasPaint, NothingToDrawIsWhite) {
  const wxImage image = paint(120, 80, emptyGraph());
  EXPECT_EQ(countPixels(image, testing::isWhite), 120 * 80);
}

// Sampling runs from 40 to 70, clear of the dots at 20. Three rows must be red and rows two away
// white; rows 18 and 22 are left unchecked.
TEST(CanvasPaint, LinksAreRedAndThreePixelsWide) {
  // A horizontal link at y = 20 and a vertical one at x = 20.
  const PortalGraph graph =
      graphOf({{"a", {20, 20}}, {"b", {180, 20}}, {"c", {20, 90}}}, {{1, 2}, {1, 3}});
  const wxImage image = paint(200, 100, graph);
  for (int along = 40; along <= 70; ++along) {
    for (int across = 19; across <= 21; ++across) {
      EXPECT_TRUE(isRed(image, along, across)) << along << "," << across;
      EXPECT_TRUE(isRed(image, across, along)) << across << "," << along;
    }
    for (const int outside : {17, 23}) {
      EXPECT_TRUE(isWhite(image, along, outside)) << along << "," << outside;
      EXPECT_TRUE(isWhite(image, outside, along)) << outside << "," << along;
    }
  }
}

// The four pixels at distance d straight up, down, left and right of centre.
std::vector<wxPoint> compass(wxPoint centre, int d) {
  return {centre + wxPoint(d, 0), centre - wxPoint(d, 0), centre + wxPoint(0, d),
          centre - wxPoint(0, d)};
}

// Dark at distance 5 and white at 7 pins the outlined dot's edge between them. The portal at
// (120.9, 40.7) is checked at (120, 40), its truncated centre.
TEST(CanvasPaint, PortalsWithoutLinksAreRedDotsWithTheDefaultOutline) {
  // 50.9 truncates to 50: a rounding drawer would centre the dot on 51.
  const PortalGraph graph = graphOf({{"p", {40, 40}}, {"q", {120.9f, 40.7f}}});
  const wxImage image = paint(200, 100, graph);
  for (const wxPoint centre : {wxPoint(40, 40), wxPoint(120, 40)}) {
    EXPECT_TRUE(insideDot(image, centre)) << centre.x;
    for (const wxPoint p : compass(centre, 5))
      EXPECT_TRUE(isDark(image, p.x, p.y)) << p.x << "," << p.y;
    for (const wxPoint p : compass(centre, 7))
      EXPECT_TRUE(isWhite(image, p.x, p.y)) << p.x << "," << p.y;
  }
}

// One link anywhere in the graph turns even unlinked portals' outlines red, and the dot then ends
// before distance 8.
TEST(CanvasPaint, AfterALinkEveryPortalHasARedOutline) {
  // p and q have no link of their own; r and s are linked.
  const PortalGraph graph =
      graphOf({{"p", {40, 30}}, {"q", {120, 30}}, {"r", {40, 120}}, {"s", {160, 120}}}, {{3, 4}});
  const wxImage image = paint(200, 150, graph);
  for (const wxPoint centre : {wxPoint(40, 30), wxPoint(120, 30)}) {
    EXPECT_TRUE(insideDot(image, centre)) << centre.x;
    for (const wxPoint p : compass(centre, 5))
      EXPECT_TRUE(isRed(image, p.x, p.y)) << p.x << "," << p.y;
    for (const wxPoint p : compass(centre, 8))
      EXPECT_TRUE(isWhite(image, p.x, p.y)) << p.x << "," << p.y;
  }
}

TEST(CanvasPaint, NamesStartBelowAndRightOfTheirPortal) {
  const wxPoint centre(30, 30);
  const wxImage image = paint(160, 80, graphOf({{"HHHH", {30, 30}}}));
  int textPixels = 0;
  for (int y = 0; y < image.GetHeight(); ++y) {
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int dx = x - centre.x, dy = y - centre.y;
      // 36 is 6 squared, so pixels within radius 6 of the centre belong to the dot. Every other
      // dark pixel is taken as label text and must lie at least 5 right of and below the centre.
      if (dx * dx + dy * dy <= 36 || !isDark(image, x, y)) continue;  // the dot's outline
      ++textPixels;
      EXPECT_GE(x, centre.x + 5) << x << "," << y;
      EXPECT_GE(y, centre.y + 5) << x << "," << y;
    }
  }
  EXPECT_GT(textPixels, 20);
}

// drawLabels gets a context full of foreign settings and must restore each one. It must still draw
// in black, not in the blue foreground it found.
TEST(CanvasPaint, NamesAreBlackAndLeaveTheContextAsTheyFoundIt) {
  wxBitmap bitmap(120, 60);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  const wxFont font(wxFontInfo(14).Family(wxFONTFAMILY_ROMAN).Bold());
  dc.SetFont(font);
  dc.SetTextForeground(blue);
  dc.SetTextBackground(green);
  dc.SetPen(*wxGREEN_PEN);
  dc.SetBrush(*wxBLUE_BRUSH);

  drawLabels(dc, {{"HHHH", {0, 0}}});

  EXPECT_EQ(dc.GetTextForeground(), blue);
  EXPECT_EQ(dc.GetTextBackground(), green);
  EXPECT_EQ(dc.GetFont(), font);
  EXPECT_EQ(dc.GetPen().GetColour(), *wxGREEN);
  EXPECT_EQ(dc.GetBrush().GetColour(), *wxBLUE);
  // The bitmap is deselected before ConvertToImage reads it.
  dc.SelectObject(wxNullBitmap);
  const wxImage image = bitmap.ConvertToImage();
  int dark = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 120; ++x) {
      // A blue-minus-red gap of 40 or more would mean text in the blue foreground colour.
      EXPECT_LT(image.GetBlue(x, y) - image.GetRed(x, y), 40) << "blue text at " << x << "," << y;
      dark += isDark(image, x, y) ? 1 : 0;
    }
  EXPECT_GT(dark, 20);
}

// The 200 by 100 map starts at the origin, so (5, 5) and (100, 30) are map, (100, 50) is the link
// over it, and (220, 120) lies past the map on the white background.
TEST(CanvasPaint, TheMapImageLiesUnderTheGraph) {
  const PortalGraph graph = graphOf({{"HH", {40, 50}}, {"b", {160, 50}}}, {{1, 2}});
  const wxImage image = paint(240, 140, graph, wxBitmap(solidImage(200, 100, blue)));
  EXPECT_TRUE(hasColour(image, 5, 5, blue));
  EXPECT_TRUE(hasColour(image, 100, 30, blue));
  EXPECT_TRUE(isRed(image, 100, 50));  // the link
  EXPECT_TRUE(insideDot(image, {40, 50}));
  EXPECT_TRUE(insideDot(image, {160, 50}));
  EXPECT_TRUE(isWhite(image, 220, 120));  // beside the image
  int labelPixels = 0;
  for (int y = 55; y < 80; ++y)
    for (int x = 45; x < 80; ++x) labelPixels += isDark(image, x, y) ? 1 : 0;
  EXPECT_GT(labelPixels, 10);
}

// visibleName counts characters, not bytes. With a leading "a" the a takes one of the longestLabel
// places, so one é fewer is kept. portalElements and linkElements must use the same cut.
TEST(CanvasLabels, ShowAtMostTheFirstLongestLabelCharacters) {
  const std::string e = "\xC3\xA9";  // é, two bytes
  const auto times = [](const std::string& piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
  };
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"Fountain", "Fountain"},
      {times("x", longestLabel), times("x", longestLabel)},
      {times("x", longestLabel + 1), times("x", longestLabel)},
      // Cut between characters, never inside one.
      {times(e, longestLabel + 3), times(e, longestLabel)},
      {"a" + times(e, longestLabel), "a" + times(e, longestLabel - 1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(visibleName(c.name), c.shown) << c.name.size() << " bytes";
    const PortalGraph g = graphOf({{c.name, {10, 10}}, {c.name, {20, 20}}}, {{1, 2}});
    EXPECT_EQ(portalElements(g).front().name, c.shown);
    EXPECT_EQ(linkElements(g).front().target.name, c.shown);
  }
}

// The name is 4 wide letters followed by 50 million narrow ones. The test only needs dark pixels
// to the right of and below the dot, where the beginning is drawn.
TEST(CanvasLabels, AHugeNameIsDrawnByItsBeginning) {
  // Laid out whole, a name this long took a minute and gigabytes per repaint.
  const std::string huge = "HHHH" + std::string(50'000'000, 'i');
  const wxImage image = paint(160, 80, graphOf({{huge, {30, 30}}}));
  int labelPixels = 0;
  for (int y = 36; y < 60; ++y)
    for (int x = 36; x < 160; ++x) labelPixels += isDark(image, x, y) ? 1 : 0;
  EXPECT_GT(labelPixels, 20);
}

TEST(CanvasPaint, AnInvalidImageDrawsNothing) {
  // wxBitmap() is an invalid bitmap: the map is skipped and the background shows, but the graph is
  // still drawn.
  const wxImage image = paint(100, 60, graphOf({{"p", {50, 30}}}), wxBitmap());
  EXPECT_TRUE(isWhite(image, 5, 5));
  EXPECT_TRUE(insideDot(image, {50, 30}));
}

// A canvas scrolled by (500, 400) pixels over a blue map with a green square
// at (550, 440) and a portal at (530, 420).
class ScrolledCanvas : public ::testing::Test {
 protected:
  // The green square covers x 550 to 559 and y 440 to 449. Scrolling by 50 and 40 units at the
  // rate of 10 set in CanvasWindow moves the view to (500, 400).
  ScrolledCanvas() {
    wxImage map = solidImage(1000, 800, blue);
    map.SetRGB(wxRect(550, 440, 10, 10), 0, 255, 0);
    window.state().imageVar.set(wxBitmap(map));
    window.state().graphVar.set(graphOf({{"p", {530, 420}}}));
    // Further than the view is large, so the buffer must follow the view.
    window.window.canvas->Scroll(50, 40);
  }

  // The portal at (530, 420) lands at (30, 20). (55, 45) is inside the green square and (49, 45)
  // just left of it, which fixes the offset to the exact pixel.
  void expectShownAtTheScrollOffset(const wxImage& shown) {
    ASSERT_TRUE(shown.IsOk());
    EXPECT_TRUE(insideDot(shown, {30, 20}));
    EXPECT_TRUE(hasColour(shown, 55, 45, green));
    EXPECT_TRUE(hasColour(shown, 49, 45, blue));
    EXPECT_TRUE(hasColour(shown, 2, 2, blue));
  }

  testing::CanvasWindow window;
};

TEST_F(ScrolledCanvas, TheBufferedPaintDrawsTheViewInImageCoordinates) {
  wxScrolledWindow& canvas = *window.window.canvas;
  const wxRect view = viewRect(canvas);
  ASSERT_EQ(view.GetTopLeft(), wxPoint(500, 400));
  ASSERT_EQ(view.GetSize(), canvas.GetClientSize());
  wxBitmap screen(view.width, view.height);
  {
    wxMemoryDC dc(screen);
    // PrepareDC applies the scroll origin, so paintBuffered gets the view rectangle in image
    // coordinates and still fills the bitmap from its corner.
    canvas.PrepareDC(dc);
    paintBuffered(dc, view, wxBrush(canvas.GetBackgroundColour()), window.state().imageVar,
                  window.state().graphVar);
  }
  expectShownAtTheScrollOffset(screen.ConvertToImage());
}

TEST_F(ScrolledCanvas, TheCanvasShowsTheViewAfterAPaintByTheToolkit) {
  bindCanvasHandlers(window.window);
  // shownCanvas reads what is on screen, so this passes only if the bound paint handler draws the
  // scrolled view.
  expectShownAtTheScrollOffset(window.shownCanvas());
}

TEST(CanvasPaint, UndrawablePortalsAndTheirLinksAreLeftOut) {
  for (const float bad : undrawable) {
    for (const Vec badPos : {Vec{bad, 50.0f}, Vec{50.0f, bad}, Vec{bad, bad}}) {
      // b is linked to both a and c, in both directions; a and c to each other.
      const PortalGraph graph = graphOf({{"a", {50, 50}}, {"b", badPos}, {"c", {150, 50}}},
                                        {{1, 2}, {2, 3}, {3, 2}, {1, 3}});
      // b is the bad portal, so the links 1 to 2, 2 to 3 and 3 to 2 are dropped with it, leaving
      // only a to c.
      EXPECT_EQ(linkElements(graph).size(), 1u);
      EXPECT_EQ(portalElements(graph).size(), 2u);
      const wxImage image = paint(200, 100, graph);
      EXPECT_TRUE(insideDot(image, {50, 50}));
      EXPECT_TRUE(insideDot(image, {150, 50}));
      EXPECT_TRUE(isRed(image, 100, 50));
      // Only the link from a to c, and the dots, are red.
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
          if (y < 43 || y > 57) {
            EXPECT_FALSE(isRed(image, x, y)) << bad << " at " << x << "," << y;
          }
    }
  }
}

TEST(CanvasExport, WritesTheImageAndGraphToKorvaneOutPng) {
  const wxString previous = wxGetCwd();
  // A unique temporary file name is made and then removed, so the same path can be reused as a
  // fresh directory.
  const wxString dir = wxFileName::CreateTempFileName("korvane-export");
  wxRemoveFile(dir);
  ASSERT_TRUE(wxMkdir(dir));
  ASSERT_TRUE(wxSetWorkingDirectory(dir));
  const Var<MapImage> imageVar(wxBitmap(solidImage(100, 100, blue)));
  const Var<PortalGraph> graphVar(graphOf({{"p", {200, 200}}}));
  exportPng(imageVar, graphVar);
  wxImage written;
  EXPECT_TRUE(written.LoadFile("korvaneout.png", wxBITMAP_TYPE_PNG));
  // The working directory is restored before any assertion that can return early, so a failure
  // does not leave later tests in the temporary directory.
  wxSetWorkingDirectory(previous);
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
  ASSERT_TRUE(written.IsOk());
  // The map is 100 by 100 but the portal sits at (200, 200); a 400 by 400 result shows that the
  // export is made larger than the map.
  EXPECT_EQ(written.GetSize(), wxSize(400, 400));
  EXPECT_TRUE(hasColour(written, 50, 50, blue));
  EXPECT_TRUE(insideDot(written, {200, 200}));
}

}  // namespace
}  // namespace korvane
