/*
 * Checks that left clicks on the scrolled canvas become named portals at image coordinates, and
 * that other mouse input leaves the graph alone. The fixture binds the canvas handlers to a test
 * window, scrolls the view, and sends each mouse event through the canvas's own event handler, as
 * the toolkit would. AnsweringDialogs records every name prompt and supplies the answers, so a
 * click turns into a prompt and then a graph change with no user. Each test then reads the result
 * back from the window state's graph cell.
 */
#include "app/portal_placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "answering_dialogs.h"
#include "app/canvas_handlers.h"
#include "canvas_fixture.h"
#include "pixels.h"

namespace korvane {
namespace {

// The last case is 2 to the 24th, the bound up to which a float holds every integer exactly, so
// the conversion must not lose precision even at that size.
TEST(PortalPosition, AClickedPixelIsExact) {
  const struct {
    wxPoint point;
    float x, y;
  } cases[] = {
      {{0, 0}, 0.0f, 0.0f},
      {{430, 12}, 430.0f, 12.0f},
      {{-7, 3}, -7.0f, 3.0f},
      {{16777216, -16777216}, 16777216.0f, -16777216.0f},
  };
  for (const auto& c : cases) {
    const Vec v = pointToVec(c.point);
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, c.y);
  }
}

class PlacePortals : public ::testing::Test {
 protected:
  // Scrolling before any test runs makes window and image coordinates differ, so a test can tell
  // which of the two a handler used.
  PlacePortals() {
    bindCanvasHandlers(window.window);
    canvas().Scroll(10, 4);  // by (100, 40) pixels
  }

  wxScrolledWindow& canvas() { return *window.window.canvas; }
  const PortalGraph& graph() { return window.state().graphVar.get(); }

  // Delivers a mouse event to the canvas as the toolkit would.
  void send(wxMouseEvent event, wxPoint inWindow = {30, 20}) {
    event.SetPosition(inWindow);
    event.SetEventObject(&canvas());
    canvas().GetEventHandler()->ProcessEvent(event);
  }
  void click(wxPoint inWindow) { send(wxMouseEvent(wxEVT_LEFT_DOWN), inWindow); }

  testing::CanvasWindow window;
  testing::AnsweringDialogs dialogs;
};

TEST_F(PlacePortals, ClicksAddNamedPortalsAtImageCoordinates) {
  // At view start (10, 4), image point = window point + (100, 40): the click at (30, 20) lands at
  // (130, 60), and the click at (5, 7) lands at (105, 47).
  ASSERT_EQ(canvas().GetViewStart(), wxPoint(10, 4));
  click({30, 20});
  click({5, 7});
  ASSERT_EQ(dialogs.textRequests.size(), 2u);
  for (const auto& request : dialogs.textRequests) {
    EXPECT_EQ(request.message, "Please enter a name for this portal");
    EXPECT_EQ(request.caption, "Name");
  }
  // Each default name counts the portals already in the graph, so the second prompt offers
  // portal1.
  EXPECT_EQ(dialogs.textRequests[0].defaultValue, "portal0");
  EXPECT_EQ(dialogs.textRequests[1].defaultValue, "portal1");

  const auto nodes = labelledNodes(graph());
  ASSERT_EQ(nodes.size(), 2u);
  // Node ids start at 1 on an empty graph and go up by one for each portal placed.
  EXPECT_EQ(nodes[0].first, 1);
  EXPECT_EQ(nodes[0].second.name, "portal0");
  EXPECT_EQ(nodes[0].second.pos.x, 130.0f);
  EXPECT_EQ(nodes[0].second.pos.y, 60.0f);
  EXPECT_EQ(nodes[1].first, 2);
  EXPECT_EQ(nodes[1].second.name, "portal1");
  EXPECT_EQ(nodes[1].second.pos.x, 105.0f);
  EXPECT_EQ(nodes[1].second.pos.y, 47.0f);
  EXPECT_TRUE(storedLinks(graph()).empty());
}

TEST_F(PlacePortals, APortalIsDrawnWhereItWasClicked) {
  click({30, 20});
  // Scrolling back to the origin makes screen pixel (130, 60) image pixel (130, 60); the dot must
  // be there and not at the window point (30, 20) where the click was made.
  canvas().Scroll(0, 0);
  const wxImage shown = window.shownCanvas();
  ASSERT_TRUE(shown.IsOk());
  EXPECT_TRUE(testing::insideDot(shown, {130, 60}));
  EXPECT_FALSE(testing::isRed(shown, 30, 20));
}

TEST_F(PlacePortals, TheDefaultNameCountsThePortalsOfTheGraph) {
  std::vector<Portal> seven;
  for (int i = 0; i < 7; ++i) seven.push_back({"loaded", {float(i), 0}});
  // Seven preloaded portals make the default name portal7 and give the new node id 8.
  window.state().graphVar.set(insertPortals(emptyGraph(), seven));
  click({1, 1});
  ASSERT_EQ(dialogs.textRequests.size(), 1u);
  EXPECT_EQ(dialogs.textRequests[0].defaultValue, "portal7");
  EXPECT_EQ(labelledNodes(graph()).back().first, 8);
}

TEST_F(PlacePortals, TheNameIsKeptExactlyAsEntered) {
  // The three clicks take these answers in order: blanks only, a name that matches a default name,
  // and non-ASCII text.
  dialogs.textAnswers = {"   ", "portal0", wxString::FromUTF8("Caf\u00e9 \u00d6st")};
  click({1, 1});
  click({2, 2});
  click({3, 3});
  const auto nodes = labelledNodes(graph());
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[0].second.name, "   ");
  EXPECT_EQ(nodes[1].second.name, "portal0");
  // The stored name holds the UTF-8 bytes of the text as entered, with no trimming and no check
  // for duplicates.
  EXPECT_EQ(nodes[2].second.name, "Caf\xc3\xa9 \xc3\x96st");
}

TEST_F(PlacePortals, AnEmptyOrCancelledNameAddsNothing) {
  // An empty answer places nothing and leaves Optimize disabled.
  dialogs.textAnswers = {""};
  click({30, 20});
  EXPECT_EQ(dialogs.textRequests.size(), 1u);
  EXPECT_TRUE(isEmptyGraph(graph()));
  EXPECT_FALSE(window.optimize->IsEnabled());
}

TEST_F(PlacePortals, TheFirstNamedClickEnablesOptimize) {
  ASSERT_FALSE(window.optimize->IsEnabled());
  click({30, 20});
  EXPECT_TRUE(window.optimize->IsEnabled());
  EXPECT_TRUE(window.reset->IsEnabled());
}

TEST_F(PlacePortals, OtherPressesAndMouseEventsAddNothing) {
  // Builds a left press and lets the callback set one modifier on it.
  const auto pressWith = [](auto hold) {
    wxMouseEvent event(wxEVT_LEFT_DOWN);
    hold(event);
    return event;
  };
  const std::vector<wxMouseEvent> events = {
      pressWith([](wxMouseEvent& e) { e.SetAltDown(true); }),
      pressWith([](wxMouseEvent& e) { e.SetShiftDown(true); }),
      pressWith([](wxMouseEvent& e) { e.SetControlDown(true); }),
      wxMouseEvent(wxEVT_RIGHT_DOWN),
      wxMouseEvent(wxEVT_MIDDLE_DOWN),
      wxMouseEvent(wxEVT_LEFT_UP),
      wxMouseEvent(wxEVT_LEFT_DCLICK),
      wxMouseEvent(wxEVT_MOTION),
      wxMouseEvent(wxEVT_MOUSEWHEEL),
  };
  for (const wxMouseEvent& event : events) {
    send(event);
    // Left to the toolkit's own handling.
    wxMouseEvent direct(event);
    // Calling the handler directly as well shows that it calls Skip, so the toolkit still gets
    // each of these events.
    onCanvasMouse(direct, window.window.frame, &canvas(), window.state().graphVar,
                  window.window.dict);
    EXPECT_TRUE(direct.GetSkipped()) << direct.GetEventType();
  }
  EXPECT_TRUE(dialogs.textRequests.empty());
  EXPECT_TRUE(isEmptyGraph(graph()));
  EXPECT_FALSE(window.optimize->IsEnabled());
}

// Unlike Alt, Shift and Control, a held Meta key still places a portal.
TEST_F(PlacePortals, MetaDoesNotStopAPlacement) {
  wxMouseEvent event(wxEVT_LEFT_DOWN);
  event.SetMetaDown(true);
  send(event);
  EXPECT_EQ(nodeCount(graph()), 1u);
}

}  // namespace
}  // namespace korvane
