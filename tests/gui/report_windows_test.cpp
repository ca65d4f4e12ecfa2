// The "Portal Links" and "Portal Importance Ranking" windows, in a real wx
// application.
#include "app/report_windows.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <clocale>
#include <string>
#include <vector>

#include "tests/gui/gui_fixture.h"
#include "tests/gui/report_window_probe.h"

namespace korvane::testing {
namespace {

// Portals all sit at the origin; links refer to portals by their position in names, counting from
// 1, so {1, 2} joins the first and second names.
PortalGraph named(const std::vector<std::string>& names, const std::vector<Link>& links) {
  std::vector<Portal> portals;
  for (const std::string& name : names) portals.push_back({name, {0.0f, 0.0f}});
  return insertLinks(insertPortals(emptyGraph(), portals), links);
}

// Every window a test opens is destroyed afterwards, so that each test
// starts with no top-level window.
class ReportWindowTest : public ::testing::Test {
 protected:
  // The weak reference turns null when the window is destroyed, which lets TearDown skip closed
  // windows and check the rest.
  wxFrame* keep(wxFrame* frame) {
    opened.emplace_back(frame);
    return frame;
  }
  // Each call wraps the graph in a fresh cell of its own.
  wxFrame* links(const PortalGraph& g) { return keep(showPortalLinks(Var<PortalGraph>(g))); }
  wxFrame* ranking(const PortalGraph& g) { return keep(showPortalRanking(Var<PortalGraph>(g))); }

  void TearDown() override {
    for (wxFrame* frame : opened)
      if (frame) frame->Destroy();
    // The toolkit deletes top-level windows only after pending events run, so events must be
    // pumped before the weak references are checked.
    pumpEvents();
    for (const wxWeakRef<wxFrame>& frame : opened) EXPECT_FALSE(frame) << "a report window outlived its test";
  }

  std::vector<wxWeakRef<wxFrame>> opened;
};

void expectReportFrame(wxFrame* frame, const wxString& title) {
  EXPECT_EQ(frame->GetTitle(), title);
  EXPECT_EQ(frame->GetParent(), nullptr);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_TRUE(isTopLevel(frame));
  EXPECT_EQ(frame->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  // 400 x 300 asked for, but never below the layout's minimum.
  wxSize clientSize(400, 300);
  clientSize.IncTo(frame->GetMinClientSize());
  EXPECT_EQ(frame->GetClientSize(), clientSize);
  EXPECT_EQ(frame->GetClientSize().x, 400);
  auto* panel = findChild<wxPanel>(frame);
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL | wxCLIP_CHILDREN));
  wxButton* ok = findChild<wxButton>(panel);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->GetLabel(), "Ok");
}

// Each linked portal gets a line with its name, its neighbour count as keys max, and its
// neighbours after an arrow, separated by a comma, a newline and a tab; A is linked to 2, 3 and 5,
// so A shows 3 keys max and C, B, E.
TEST_F(ReportWindowTest, LinksWindowShowsEachLinkedPortalWithItsNeighbours) {
  wxFrame* frame = links(named({"A", "B", "C", "D", "E"},
                               {{1, 2}, {1, 3}, {2, 3}, {3, 4}, {4, 5}, {5, 1}}));
  waitUntilShown(frame);
  expectReportFrame(frame, "Portal Links");
  wxTextCtrl* text = findInReport<wxTextCtrl>(frame);
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->IsMultiLine());
  EXPECT_TRUE(text->HasFlag(wxTE_RICH));
  EXPECT_TRUE(text->IsEditable());
  EXPECT_EQ(text->GetValue(),
            "A (3 keys max) -> C,\n\tB,\n\tE\n"
            "B (2 keys max) -> C,\n\tA\n"
            "C (3 keys max) -> D,\n\tA,\n\tB\n"
            "D (2 keys max) -> C,\n\tE\n"
            "E (2 keys max) -> D,\n\tA");
  // The caret is left at the end of the text.
  EXPECT_EQ(text->GetInsertionPoint(), text->GetLastPosition());
}

TEST_F(ReportWindowTest, LinksWindowIsEmptyWithoutLinks) {
  EXPECT_EQ(linksTextOf(links(emptyGraph())), "");
  // Portals with no links add no lines, so an unlinked graph also shows empty text.
  EXPECT_EQ(linksTextOf(links(named({"A", "B"}, {}))), "");
}

TEST_F(ReportWindowTest, RankingWindowListsPortalsMostImportantFirst) {
  // A is linked to both B and C, so it ranks first.
  wxFrame* frame = ranking(named({"A", "B", "C"}, {{1, 2}, {1, 3}}));
  waitUntilShown(frame);
  expectReportFrame(frame, "Portal Importance Ranking");

  wxListCtrl* list = findInReport<wxListCtrl>(frame);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->InReportView());
  ASSERT_EQ(list->GetColumnCount(), 2);
  const struct {
    const char* title;
    wxListColumnFormat format;
    int width;
  } columns[] = {{"Rank", wxLIST_FORMAT_CENTRE, 60}, {"Name", wxLIST_FORMAT_LEFT, 320}};
  for (int i = 0; i < 2; ++i) {
    wxListItem column;
    // Without this mask, GetColumn would not fill in the text, alignment and width checked below.
    column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT | wxLIST_MASK_WIDTH);
    ASSERT_TRUE(list->GetColumn(i, column));
    EXPECT_EQ(column.GetText(), columns[i].title);
    EXPECT_EQ(column.GetAlign(), columns[i].format) << columns[i].title;
    EXPECT_EQ(list->GetColumnWidth(i), columns[i].width) << columns[i].title;
  }
  EXPECT_EQ(rowsOf(frame), (Rows{{"1", "A"}, {"2", "C"}, {"3", "B"}}));

  auto* explanation = findInReport<wxStaticText>(frame);
  ASSERT_NE(explanation, nullptr);
  EXPECT_EQ(explanation->GetLabel(),
            "This is a list of portals ranked by how important they are,\n"
            "either to protect if the portal is friendly, or to attack\n"
            "if it isn't.\n\nThe most important portals are ranked the highest.");
}

TEST_F(ReportWindowTest, RankingWindowRows) {
  std::vector<std::string> eleven;
  for (int i = 1; i <= 11; ++i) eleven.push_back("p" + std::to_string(i));
  Rows elevenRows;
  for (int rank = 1; rank <= 11; ++rank)
    elevenRows.emplace_back(wxString::Format("%d", rank), wxString::Format("p%d", 12 - rank));

  EXPECT_TRUE(rowsOf(ranking(emptyGraph())).empty());
  EXPECT_EQ(rowsOf(ranking(named(eleven, {}))), elevenRows);
  // In the triangle every portal has two links, and the order again reverses the insertion order.
  EXPECT_EQ(rowsOf(ranking(named({"A", "B", "C"}, {{1, 2}, {1, 3}, {2, 3}}))),
            (Rows{{"1", "C"}, {"2", "B"}, {"3", "A"}}));
}

// Names are held as UTF-8 (as typed, or as read from a file in any locale);
// both windows show the same characters even where the locale is plain ASCII.
TEST_F(ReportWindowTest, NamesShowAsTypedWhateverTheLocale) {
  // The previous locale is saved so that it can be restored after the loop and does not leak into
  // later tests.
  const std::string previous = std::setlocale(LC_CTYPE, nullptr);
  for (const char* locale : {"C", "C.UTF-8"}) {
    ASSERT_NE(std::setlocale(LC_CTYPE, locale), nullptr) << locale;
    // A name with non-ASCII characters, written as UTF-8 bytes.
    const wxString typed = wxString::FromUTF8("Fontaine d\xc3\xa9part \xe2\x86\x92 \xe6\xb8\xaf");
    const PortalGraph g = named({typed.utf8_string(), "B"}, {{1, 2}});
    EXPECT_EQ(rowsOf(ranking(g)), (Rows{{"1", "B"}, {"2", typed}})) << locale;
    // Each of the two portals has one link, hence 1 keys max on both lines.
    EXPECT_EQ(linksTextOf(links(g)), typed + " (1 keys max) -> B\nB (1 keys max) -> " + typed)
        << locale;
  }
  std::setlocale(LC_CTYPE, previous.c_str());
}

// A report reads the graph once: later changes of the cell (a search, a
// click, a loaded file) leave it alone, and the next window shows them.
TEST_F(ReportWindowTest, WindowsKeepTheGraphTheyOpenedWith) {
  // All four windows share this one cell; the first two open before the links are set.
  Var<PortalGraph> graphVar(named({"A", "B", "C"}, {}));
  wxFrame* oldRanking = keep(showPortalRanking(graphVar));
  wxFrame* oldLinks = keep(showPortalLinks(graphVar));

  graphVar.set(insertLinks(graphVar.get(), {{1, 2}, {1, 3}}));
  wxFrame* newRanking = keep(showPortalRanking(graphVar));
  wxFrame* newLinks = keep(showPortalLinks(graphVar));
  pumpEvents();

  // The old windows still show the unlinked graph, ranked in reverse insertion order.
  EXPECT_EQ(rowsOf(oldRanking), (Rows{{"1", "C"}, {"2", "B"}, {"3", "A"}}));
  EXPECT_EQ(linksTextOf(oldLinks), "");
  EXPECT_EQ(rowsOf(newRanking), (Rows{{"1", "A"}, {"2", "C"}, {"3", "B"}}));
  EXPECT_EQ(linksTextOf(newLinks), "A (2 keys max) -> B,\n\tC\nB (1 keys max) -> A\nC (1 keys max) -> A");
}

// The controls stand in one column with a 10 pixel margin and 5 pixels
// between them; the text or the list takes what the others leave, and the
// explanation and the button keep their natural height at full width.
TEST_F(ReportWindowTest, ControlsFillAColumnInsideTheMargin) {
  const PortalGraph g = named({"A", "B"}, {{1, 2}});
  struct Case {
    wxFrame* frame;
    std::vector<wxWindow*> column;  // top to bottom
    // Index into column of the control that takes the spare height and so has no natural height to
    // check.
    std::size_t growing;
  };
  wxFrame* linksFrame = links(g);
  wxFrame* rankingFrame = ranking(g);
  const std::vector<Case> cases = {
      {linksFrame, {findInReport<wxTextCtrl>(linksFrame), findInReport<wxButton>(linksFrame)}, 0},
      {rankingFrame,
       {findInReport<wxStaticText>(rankingFrame), findInReport<wxListCtrl>(rankingFrame),
        findInReport<wxButton>(rankingFrame)},
       1},
  };
  for (const Case& c : cases) {
    waitUntilShown(c.frame);
    const wxSize client = c.frame->GetClientSize();
    EXPECT_EQ(findChild<wxPanel>(c.frame)->GetRect(), wxRect(wxPoint(0, 0), client));
    int top = 10;
    for (std::size_t i = 0; i < c.column.size(); ++i) {
      wxWindow* control = c.column[i];
      ASSERT_NE(control, nullptr);
      const wxRect r = control->GetRect();
      EXPECT_EQ(r.x, 10) << c.frame->GetTitle() << " " << i;
      EXPECT_EQ(r.width, client.x - 20) << c.frame->GetTitle() << " " << i;
      EXPECT_EQ(r.y, top) << c.frame->GetTitle() << " " << i;
      if (i != c.growing) {
        EXPECT_EQ(r.height, control->GetBestSize().y) << c.frame->GetTitle() << " " << i;
      }
      // GetBottom is y + height - 1, so the next control starts one past the bottom plus the 5
      // pixel gap.
      top = r.GetBottom() + 1 + 5;
    }
    // Removing the last gap and adding the 10 pixel bottom margin must give the client height; a
    // button ending at y = 289 gives 295 - 5 + 10 = 300.
    EXPECT_EQ(top - 5 + 10, client.y) << c.frame->GetTitle();
  }
}

TEST_F(ReportWindowTest, OkClosesOnlyItsOwnWindow) {
  const PortalGraph g = named({"A", "B"}, {{1, 2}});
  wxFrame* firstRanking = ranking(g);
  wxFrame* secondRanking = ranking(g);
  wxFrame* firstLinks = links(g);
  wxFrame* secondLinks = links(g);
  pumpEvents();

  pressOk(firstRanking);
  pressOk(secondLinks);
  pumpEvents();

  EXPECT_FALSE(isTopLevel(firstRanking));
  EXPECT_FALSE(isTopLevel(secondLinks));
  // opened holds, in order, the first and second ranking windows and then the first and second
  // links windows, so entries 0 and 3 are the ones Ok closed.
  EXPECT_EQ(opened[0], nullptr);
  EXPECT_EQ(opened[3], nullptr);
  EXPECT_TRUE(isTopLevel(secondRanking));
  EXPECT_TRUE(isTopLevel(firstLinks));
  EXPECT_TRUE(secondRanking->IsShown());
  EXPECT_TRUE(firstLinks->IsShown());
}

// The program's loop ends with its last top-level window. A report window
// has no parent, so it keeps the loop running after the main frame is gone,
// and closing it then ends the loop.
TEST_F(ReportWindowTest, EventLoopOutlivesTheMainFrameWhileAReportIsOpen) {
  // Kept like a report window, so TearDown destroys it if it survives.
  wxWeakRef<wxFrame> mainFrame = keep(new wxFrame(nullptr, wxID_ANY, "main"));
  mainFrame->Show();
  wxFrame* report = ranking(named({"A"}, {}));
  pumpEvents();
  ASSERT_EQ(wxTopLevelWindows.size(), 2u) << "another test left a window open";

  // What the program's own start-up sets: the loop ends with the last frame.
  wxTheApp->SetExitOnFrameDelete(true);
  bool reportOpenWithoutMain = false;
  bool loopEndedByItself = true;

  // CallAfter delays the close until MainLoop is running, so the loop sees the main frame go.
  wxTheApp->CallAfter([&] { mainFrame->Close(true); });
  wxTimer check;
  // After 300 ms the main frame should be gone and the report still shown; pressing Ok then closes
  // the last window, which should end the loop.
  check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    reportOpenWithoutMain = !mainFrame && isTopLevel(report) && report->IsShown();
    pressOk(report);
  });
  check.StartOnce(300);
  wxTimer guard;
  // If the loop is still running after 10 seconds, the guard ends it and the test fails instead of
  // hanging.
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    loopEndedByItself = false;
    wxTheApp->ExitMainLoop();
  });
  guard.StartOnce(10000);

  wxTheApp->MainLoop();
  guard.Stop();
  // Restored so that later tests can close frames without ending the loop.
  wxTheApp->SetExitOnFrameDelete(false);

  EXPECT_TRUE(reportOpenWithoutMain);
  EXPECT_TRUE(loopEndedByItself);
  EXPECT_TRUE(wxTopLevelWindows.empty());
}

}  // namespace
}  // namespace korvane::testing
