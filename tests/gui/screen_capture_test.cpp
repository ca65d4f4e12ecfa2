// What a test reads back from the screen is what the window painted, even
// where another window lies over it: tests run in parallel on one X server.
#include "tests/gui/screen_capture.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/popupwin.h>

#include "tests/gui/canvas_fixture.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/pixels.h"

namespace korvane::testing {
namespace {

// Paints the whole window in one colour.
void paintIn(wxWindow* window, const wxColour& colour) {
  window->Bind(wxEVT_PAINT, [window, colour](wxPaintEvent&) {
    wxPaintDC dc(window);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
  });
}

TEST(ScreenCapture, ReadsWhatTheCanvasPaintedUnderAnotherWindow) {
  CanvasWindow window;
  wxScrolledWindow* canvas = window.window.canvas;
  const wxColour blue(0, 0, 255);
  paintIn(canvas, blue);
  waitUntilShown(window.window.frame);

  // A pop-up is placed and stacked by no window manager: it stays on top.
  auto* cover = new wxPopupWindow(window.window.frame);
  paintIn(cover, wxColour(128, 128, 128));
  cover->SetSize(canvas->GetScreenRect());
  cover->Show();
  waitUntilShown(cover);

  const wxImage shown = shownCanvas(canvas);
  cover->Destroy();
  ASSERT_TRUE(shown.IsOk());
  for (const wxPoint at : {wxPoint(0, 0), wxPoint(100, 75), wxPoint(shown.GetWidth() - 1, shown.GetHeight() - 1)})
    EXPECT_TRUE(hasColour(shown, at.x, at.y, blue)) << at.x << "," << at.y;
}

}  // namespace
}  // namespace korvane::testing
