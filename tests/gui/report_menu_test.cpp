// "Portal Ranking..." and "Links..." open their windows from the main
// window's menu with the window's own graph.
#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <vector>

#include "engine/ranking.h"
#include "files/codec/portal_links_text.h"
#include "tests/gui/gui_fixture.h"
#include "tests/gui/report_window_probe.h"

namespace korvane::testing {
namespace {

// Ids of the Portal Ranking and Links menu items, passed to chooseMenuItem.
constexpr int portalRankingItem = 6004;
constexpr int linksItem = 6005;

// Builds the rows a ranking window should show for g, numbering ranks from 1 in portalRanking's
// order.
Rows rowsFor(const PortalGraph& g) {
  Rows rows;
  const std::vector<Portal> ranking = portalRanking(g);
  for (std::size_t i = 0; i < ranking.size(); ++i)
    rows.emplace_back(wxString::Format("%zu", i + 1), wxString::FromUTF8(ranking[i].name));
  return rows;
}

class ReportMenuTest : public MainWindowTest {
 protected:
  // Records every window that opens in a weak reference, so TearDown destroys only the ones still
  // alive.
  wxFrame* open(int item) {
    wxFrame* report = frameOpenedBy([&] { chooseMenuItem(frame, item); });
    if (report) reports.emplace_back(report);
    return report;
  }

  void TearDown() override {
    for (wxFrame* report : reports)
      if (report) report->Destroy();
    MainWindowTest::TearDown();
  }

  std::vector<wxWeakRef<wxFrame>> reports;
};

TEST_F(ReportMenuTest, EachCommandOpensANewWindowOnTheCurrentGraph) {
  // The links 1-2 and 1-3 join North to the other two portals.
  placePortals(window, {{"North", {100, 20}}, {"West", {20, 150}}, {"East", {180, 150}}});
  state().graphVar.set(insertLinks(state().graphVar.get(), {{1, 2}, {1, 3}}));

  wxFrame* firstRanking = open(portalRankingItem);
  wxFrame* secondRanking = open(portalRankingItem);
  ASSERT_NE(firstRanking, nullptr);
  ASSERT_NE(secondRanking, nullptr);
  // Choosing the same command twice opens a second window and does not reuse the first.
  EXPECT_NE(firstRanking, secondRanking);
  EXPECT_EQ(firstRanking->GetTitle(), "Portal Importance Ranking");
  // A report window has no parent, so it is a top-level window of its own.
  EXPECT_EQ(firstRanking->GetParent(), nullptr);
  EXPECT_EQ(rowsOf(firstRanking), (Rows{{"1", "North"}, {"2", "East"}, {"3", "West"}}));

  wxFrame* links = open(linksItem);
  ASSERT_NE(links, nullptr);
  EXPECT_EQ(links->GetTitle(), "Portal Links");
  EXPECT_EQ(links->GetParent(), nullptr);
  EXPECT_EQ(linksTextOf(links), wxString::FromUTF8(portalLinksText(state().graphVar.get())));
}

TEST_F(ReportMenuTest, WindowsOpenedBeforeOptimizeKeepTheOldPlan) {
  placePortals(window, {{"North", {100, 20}}, {"West", {20, 150}}, {"East", {180, 150}},
                        {"Far", {300, 40}}});
  const PortalGraph before = state().graphVar.get();
  wxFrame* oldRanking = open(portalRankingItem);
  wxFrame* oldLinks = open(linksItem);

  // Optimize runs the search; pumping events lets its result reach the graph cell before the test
  // reads it back.
  pressButton(button(ButtonName::OptButton));
  pumpEvents();
  const PortalGraph after = state().graphVar.get();
  ASSERT_FALSE(storedLinks(after).empty()) << "the search should have planned links";
  // Without a change in the ranking, comparing the old and new windows below would prove nothing.
  ASSERT_NE(rowsFor(after), rowsFor(before));

  wxFrame* newRanking = open(portalRankingItem);
  wxFrame* newLinks = open(linksItem);
  EXPECT_EQ(rowsOf(oldRanking), rowsFor(before));
  // The graph before Optimize has no links, so the old links window stays empty.
  EXPECT_EQ(linksTextOf(oldLinks), "");
  EXPECT_EQ(rowsOf(newRanking), rowsFor(after));
  EXPECT_EQ(linksTextOf(newLinks), wxString::FromUTF8(portalLinksText(after)));
}

TEST_F(ReportMenuTest, ReportsStayOpenWhenTheMainFrameQuits) {
  placePortals(window, {{"North", {100, 20}}});
  wxFrame* ranking = open(portalRankingItem);
  wxFrame* links = open(linksItem);

  chooseMenuItem(frame, wxID_EXIT);
  pumpEvents();

  // The report windows survive Quit because they have no parent frame.
  EXPECT_FALSE(frame) << "Quit should destroy the main frame";
  EXPECT_TRUE(isTopLevel(ranking));
  EXPECT_TRUE(isTopLevel(links));
  EXPECT_TRUE(ranking->IsShown());
  EXPECT_TRUE(links->IsShown());
}

}  // namespace
}  // namespace korvane::testing
