// The map canvas, "&Open Image..." and portal placement as the main window
// built by guiMain wires them.
#include <gtest/gtest.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include "answering_dialogs.h"
#include "engine/fields.h"
#include "gui_fixture.h"
#include "pixels.h"
#include "screen_capture.h"
#include "temp_dir.h"

namespace korvane {
namespace {

using testing::MainWindowTest;

// Adds a scratch directory for the map file and scripted dialogs to the main-window fixture.
class MainWindowCanvas : public MainWindowTest {
 protected:
  void openMap() {
    // The map is 1200 × 900, larger than the window, so it must scroll. The green 10 × 10 square
    // at (250, 260) gives a known map pixel: (255, 265) lies inside it.
    wxImage map = testing::solidImage(1200, 900, wxColour(0, 0, 255));
    map.SetRGB(wxRect(250, 260, 10, 10), 0, 255, 0);
    ASSERT_TRUE(map.SaveFile(mapPath, wxBITMAP_TYPE_PNG));
    dialogs.fileAnswers.push_back(mapPath);
    testing::chooseMenuItem(frame, menu_id::OpenImage);
  }

  // The event goes straight to the canvas in window coordinates. The handler itself must add the
  // scroll offset.
  void click(wxEventType type, wxPoint inWindow) {
    wxMouseEvent event(type);
    event.SetPosition(inWindow);
    event.SetEventObject(window.canvas);
    window.canvas->ProcessWindowEvent(event);
  }

  testing::TempDir dir;
  // This uses dir, which is built first because it is declared first.
  const wxString mapPath = dir.file("area.PNG");
  testing::AnsweringDialogs dialogs;
};

TEST_F(MainWindowCanvas, PortalsClickedOnAScrolledMapAreDrawnWhereTheyWerePlaced) {
  openMap();
  ASSERT_TRUE(state().imageVar.get() && state().imageVar.get()->IsOk());
  EXPECT_EQ(window.canvas->GetVirtualSize(), wxSize(1200, 900));
  EXPECT_EQ(window.status->GetStatusText(), mapPath);
  ASSERT_FALSE(button(ButtonName::OptButton)->IsEnabled());

  // The comment's 200 pixels means 10 pixels a scroll unit, so a click at y 30 lands on map y 230,
  // while x stays 40.
  window.canvas->Scroll(0, 20);  // down by 200 pixels
  // A right click places nothing.
  click(wxEVT_RIGHT_DOWN, {40, 30});
  EXPECT_TRUE(isEmptyGraph(state().graphVar.get()));
  // A left click asks for a name. The test expects the default name "portal0".
  click(wxEVT_LEFT_DOWN, {40, 30});
  ASSERT_EQ(dialogs.textRequests.size(), 1u);
  EXPECT_EQ(dialogs.textRequests[0].defaultValue, "portal0");
  const auto nodes = labelledNodes(state().graphVar.get());
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].second.pos.x, 40.0f);
  EXPECT_EQ(nodes[0].second.pos.y, 230.0f);
  EXPECT_TRUE(button(ButtonName::OptButton)->IsEnabled());

  // Scrolled back to the top, map (40, 230) is also (40, 230) in the capture.
  window.canvas->Scroll(0, 0);
  const wxImage shown = testing::shownCanvas(window.canvas);
  ASSERT_TRUE(shown.IsOk());
  EXPECT_TRUE(testing::insideDot(shown, {40, 230}));
  // The map's green square is still drawn beside the portal.
  EXPECT_TRUE(testing::hasColour(shown, 255, 265, wxColour(0, 255, 0)));
  EXPECT_TRUE(testing::hasColour(shown, 300, 100, wxColour(0, 0, 255)));
}

TEST_F(MainWindowCanvas, CancellingOpenImageKeepsThePlacedPortals) {
  openMap();
  click(wxEVT_LEFT_DOWN, {40, 30});
  // A nullopt answer cancels the file dialog.
  dialogs.fileAnswers.push_back(std::nullopt);
  testing::chooseMenuItem(frame, menu_id::OpenImage);
  EXPECT_EQ(nodeCount(state().graphVar.get()), 1u);
  EXPECT_EQ(window.status->GetStatusText(), mapPath);
  const wxImage shown = testing::shownCanvas(window.canvas);
  ASSERT_TRUE(shown.IsOk());
  // No scroll here, so the dot is where the click was.
  EXPECT_TRUE(testing::insideDot(shown, {40, 30}));
}

TEST_F(MainWindowCanvas, OpeningAnotherMapStartsAnEmptyGraph) {
  openMap();
  click(wxEVT_LEFT_DOWN, {40, 30});
  openMap();
  EXPECT_TRUE(isEmptyGraph(state().graphVar.get()));
  EXPECT_TRUE(button(ButtonName::OptButton)->IsEnabled());
  const wxImage shown = testing::shownCanvas(window.canvas);
  ASSERT_TRUE(shown.IsOk());
  // The old portal's dot at (40, 30) is gone: only the map's blue remains there.
  EXPECT_TRUE(testing::hasColour(shown, 40, 30, wxColour(0, 0, 255)));
}

TEST_F(MainWindowCanvas, OptimizeDrawsThePlanOfTheClickedPortalsAndResetLeavesTheMap) {
  openMap();
  click(wxEVT_LEFT_DOWN, {50, 40});
  click(wxEVT_LEFT_DOWN, {350, 40});
  testing::pressButton(button(ButtonName::OptButton));
  // Two portals give one link.
  ASSERT_EQ(linkCount(state().graphVar.get()), 1);
  EXPECT_EQ(text(TextName::LinkText)->GetLabel(), "1");

  const wxImage planned = testing::shownCanvas(window.canvas);
  ASSERT_TRUE(planned.IsOk());
  EXPECT_TRUE(testing::insideDot(planned, {50, 40}));
  EXPECT_TRUE(testing::insideDot(planned, {350, 40}));
  // Points between the dots at y 40 are red, where the link is drawn from x 50 to 350.
  for (const int x : {100, 200, 300}) EXPECT_TRUE(testing::isRed(planned, x, 40)) << x;

  testing::pressButton(button(ButtonName::ResetButton));
  const wxImage reset = testing::shownCanvas(window.canvas);
  ASSERT_TRUE(reset.IsOk());
  // After reset, the dot and link points show the map's blue again.
  for (const int x : {50, 200, 350})
    EXPECT_TRUE(testing::hasColour(reset, x, 40, wxColour(0, 0, 255))) << x;
}

}  // namespace
}  // namespace korvane
