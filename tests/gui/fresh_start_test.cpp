// Window sizes as a freshly started program gets them. The toolkit learns the
// size of a window manager's decorations only from the first windows it
// shows, so each of these tests runs in a process of its own
// (tests/CMakeLists.txt lists them).
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "app/main_window.h"
#include "app/report_windows.h"
#include "tests/gui/busy_cores.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/report_window_probe.h"

namespace korvane::testing {
namespace {

// Opens the report window twenty times, the first time at once after the
// main frame, before the window manager has answered for it, and with the
// machine so busy that its answers come late. Each time the window opens at
// 400 x 300, or at its layout's minimum where that is larger, with a
// full-height "Ok".
void expectOpensAtItsSizeEveryTime(wxFrame* (*open)(const Var<PortalGraph>&)) {
  const BusyCores busy;
  const MainWindow main = guiMain();
  const Var<PortalGraph> graphVar(
      insertLinks(insertPortals(emptyGraph(), {{"A", {0, 0}}, {"B", {10, 0}}}), {{1, 2}}));
  for (int opening = 1; opening <= 20; ++opening) {
    SCOPED_TRACE(::testing::Message() << "opening " << opening);
    wxFrame* frame = open(graphVar);
    waitUntilShown(frame);
    wxSize expected(400, 300);
    expected.IncTo(frame->GetSizer()->GetMinSize());
    EXPECT_EQ(frame->GetClientSize(), expected);
    wxButton* ok = findInReport<wxButton>(frame);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetSize().y, ok->GetBestSize().y);
    frame->Destroy();
  }
  main.frame->Destroy();
  pumpEvents();
}

TEST(FreshStart, LinksWindowOpensAtItsSizeEveryTimeWhileTheCoresAreBusy) {
  expectOpensAtItsSizeEveryTime(showPortalLinks);
}

// Its layout needs more than 300 pixels in height.
TEST(FreshStart, RankingWindowOpensAtItsSizeEveryTimeWhileTheCoresAreBusy) {
  expectOpensAtItsSizeEveryTime(showPortalRanking);
}

// The frame keeps its 800 x 600 pixels, but cannot be made smaller than what
// its layout needs inside the decorations, the menu bar and the status bar.
TEST(FreshStart, MainFrameCannotShrinkBelowWhatItsLayoutNeeds) {
  const MainWindow main = guiMain();
  waitUntilShown(main.frame);
  EXPECT_EQ(main.frame->GetSize(), wxSize(800, 600));
  const wxSize needed = main.frame->GetSizer()->GetMinSize();
  EXPECT_EQ(main.frame->GetMinClientSize(), needed);

  main.frame->SetSize(1, 1);
  waitUntilShown(main.frame);
  EXPECT_EQ(main.frame->GetClientSize(), needed);
  main.frame->Destroy();
  pumpEvents();
}

}  // namespace
}  // namespace korvane::testing
