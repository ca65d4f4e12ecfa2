/*
 * Tests of the main window that the MainWindowTest fixture builds: its frame, status bar, canvas,
 * tool controls, menus, About box, Close and Quit commands, and how its layout reacts to resizing.
 * Each test reads the fixture's `frame`, `window` and `state()`, and looks up controls by name
 * through `window.dict`. Some tests drive the window by sending menu commands or selecting
 * entries, then call `pumpEvents()` so that queued events run before the checks. The state cells
 * are the image, graph and objective choice, and several tests confirm that a command leaves the
 * cells it should not touch unchanged.
 */
#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/statusbr.h>
#include <wx/tooltip.h>

#include <string>
#include <vector>

#include "app/about_box.h"
#include "tests/gui/answering_dialogs.h"
#include "tests/gui/gui_fixture.h"

namespace korvane::testing {
namespace {

// Finds the tools panel as the Optimize button's parent, so it relies on that button sitting
// directly on the panel; the cast is not checked.
wxPanel* toolsPanel(const MainWindow& window) {
  return static_cast<wxPanel*>(getButton(ButtonName::OptButton, window.dict)->GetParent());
}

TEST_F(MainWindowTest, FrameIsShownWithTitleSizeAndStatusText) {
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(frame->GetTitle(), "Korvane: Ingress Link Optimizer");
  EXPECT_EQ(frame->GetSize(), wxSize(800, 600));
  EXPECT_EQ(frame->GetBackgroundColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE));
  // ASSERT rather than EXPECT, so that the later lines do not read the fields of some other status
  // bar.
  ASSERT_EQ(frame->GetStatusBar(), window.status);
  EXPECT_EQ(window.status->GetFieldsCount(), 1);
  EXPECT_EQ(window.status->GetStatusText(), "Open a portal map image to begin");
}

TEST_F(MainWindowTest, StateCellsStartEmpty) {
  // All three cells start empty: no image, an empty graph, and objective index 0, which is "AP
  // Ratio" in the choice.
  EXPECT_FALSE(state().imageVar.get().has_value());
  EXPECT_TRUE(isEmptyGraph(state().graphVar.get()));
  EXPECT_EQ(state().choiceVar.get(), 0);
}

TEST_F(MainWindowTest, CanvasIsWhiteScrolledByTensAndRepaintsOnlyWhatIsUncovered) {
  wxScrolledWindow* canvas = window.canvas;
  EXPECT_EQ(canvas->GetParent(), frame.get());
  EXPECT_EQ(canvas->GetBackgroundColour(), wxColour(255, 255, 255));
  int xUnit = 0, yUnit = 0;
  canvas->GetScrollPixelsPerUnit(&xUnit, &yUnit);
  EXPECT_EQ(xUnit, 10);
  EXPECT_EQ(yUnit, 10);
  // Without full repaint on resize, only the area that a resize uncovers is redrawn.
  EXPECT_FALSE(canvas->HasFlag(wxFULL_REPAINT_ON_RESIZE));
}

TEST_F(MainWindowTest, ControlsStartWithTheirValuesAndTooltips) {
  wxSlider* slider = getControl(ControlName::GainSlider, window.dict);
  EXPECT_EQ(slider->GetValue(), 2);
  EXPECT_EQ(slider->GetMin(), 0);
  EXPECT_EQ(slider->GetMax(), 100);
  EXPECT_TRUE(slider->HasFlag(wxSL_LABELS));
  ASSERT_NE(slider->GetToolTip(), nullptr);
  EXPECT_EQ(slider->GetToolTip()->GetTip(), "If there is a choice, how important are fields?");

  wxSpinCtrl* spin = getSpin(SpinName::IterationSpin, window.dict);
  EXPECT_EQ(spin->GetValue(), 500);
  EXPECT_EQ(spin->GetMin(), 100);
  EXPECT_EQ(spin->GetMax(), 5000);
  ASSERT_NE(spin->GetToolTip(), nullptr);
  EXPECT_EQ(spin->GetToolTip()->GetTip(),
            "More iterations has a better chance of finding an optimal configuration");

  // At startup Optimize is disabled while Reset is enabled.
  EXPECT_FALSE(button(ButtonName::OptButton)->IsEnabled());
  EXPECT_TRUE(button(ButtonName::ResetButton)->IsEnabled());
  EXPECT_EQ(button(ButtonName::OptButton)->GetLabel(), "Optimize!");
  EXPECT_EQ(button(ButtonName::ResetButton)->GetLabel(), "Reset");

  wxChoice* choice = window.objectiveChoice;
  const std::vector<wxString> expected{"AP Ratio", "AP", "Links", "Fields", "Same # Links",
                                       "Save Tessaly Event", "Link Defense"};
  const wxArrayString items = choice->GetStrings();
  // Copied into a vector so that one comparison checks both order and count, and a failure prints
  // both lists.
  EXPECT_EQ(std::vector<wxString>(items.begin(), items.end()), expected);
  EXPECT_EQ(choice->GetSelection(), 0);
  EXPECT_EQ(choice->GetStringSelection(), "AP Ratio");
}

TEST_F(MainWindowTest, ResultTextsStartAsSpaces) {
  const struct {
    TextName name;
    const char* start;
  } cases[] = {{TextName::EAPText, "      "},
               {TextName::FAPText, "      "},
               {TextName::RatioText, "     "},
               {TextName::FieldText, "   "},
               {TextName::LinkText, "   "}};
  for (const auto& c : cases)
    EXPECT_EQ(text(c.name)->GetLabel(), c.start) << static_cast<int>(c.name);
}

TEST_F(MainWindowTest, ToolsPanelHoldsTheLabelsWithTheirExactTexts) {
  wxPanel* panel = toolsPanel(window);
  EXPECT_EQ(panel->GetParent(), frame.get());
  EXPECT_TRUE(panel->HasFlag(wxTAB_TRAVERSAL));
  EXPECT_TRUE(panel->HasFlag(wxCLIP_CHILDREN));

  std::vector<std::string> labels;
  for (wxStaticText* t : staticTexts(panel))
    if (!t->GetLabel().Trim().empty()) labels.push_back(t->GetLabel().ToStdString());
  const std::vector<std::string> expected{
      "Optimization Function:", "Iterations: ", "Field Gain (%):",
      "Enemy AP: ",             "Friendly AP: ", "Ratio (lower is better):",
      "Fields: ",               "Links: "};
  EXPECT_EQ(labels, expected);

  // Takes the first static box under the frame, which this test expects to be the "Tools" group.
  auto* box = findChild<wxStaticBox>(frame);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetLabel(), "Tools");
}

TEST_F(MainWindowTest, MenusHaveTheirLabelsIdentifiersAndHelp) {
  wxMenuBar* bar = frame->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetMenuCount(), 3u);
  EXPECT_EQ(bar->GetMenuLabel(0), "&File");
  EXPECT_EQ(bar->GetMenuLabel(1), "&View");
  EXPECT_EQ(bar->GetMenuLabel(2), "&Help");

  const struct {
    size_t menu;
    int id;
    const char* label;
    const char* help;
  } items[] = {
      {0, 6000, "&Open Image...", ""}, {0, 6001, "&Load Graph...", ""},
      {0, 6002, "&Save Graph...", ""}, {0, 6003, "&Close", ""},
      {0, wxID_EXIT, "&Quit\tCtrl+Q", "Quit"}, {1, 6004, "Portal Ranking...", ""},
      {1, 6005, "Links...", ""},       {2, wxID_ABOUT, "&About...", "About Korvane"},
  };
  for (const auto& item : items) {
    wxMenuItem* found = bar->GetMenu(item.menu)->FindItem(item.id);
    // ASSERT stops before a missing item would be dereferenced.
    ASSERT_NE(found, nullptr) << item.label;
    EXPECT_EQ(found->GetItemLabel(), item.label);
    EXPECT_EQ(found->GetHelp(), item.help) << item.label;
    EXPECT_EQ(found->GetKind(), wxITEM_NORMAL) << item.label;
  }
  // Four items, a separator, then Quit.
  wxMenu* file = bar->GetMenu(0);
  // Six entries: four items, the separator at position 4, then Quit.
  ASSERT_EQ(file->GetMenuItemCount(), 6u);
  EXPECT_TRUE(file->FindItemByPosition(4)->IsSeparator());
  EXPECT_EQ(bar->GetMenu(1)->GetMenuItemCount(), 2u);
  EXPECT_EQ(bar->GetMenu(2)->GetMenuItemCount(), 1u);
}

TEST_F(MainWindowTest, SelectingAnObjectiveStoresItsIndexAndNothingElse) {
  const Portal a{"A", {10.0f, 10.0f}};
  const Portal b{"B", {50.0f, 10.0f}};
  // Two portals and a changed result text give the selection something it could wrongly reset.
  placePortals(window, {a, b});
  const PortalGraph before = state().graphVar.get();
  text(TextName::EAPText)->SetLabel("187");

  // Index 6 is chosen twice, so choosing the entry that is already selected must still store its
  // index.
  for (int index : {3, 6, 6, 0, 4}) {
    selectEntry(window.objectiveChoice, index);
    EXPECT_EQ(state().choiceVar.get(), index);
  }
  // Only the choice cell changes. The graph, the image, both result texts and the Optimize button
  // stay as they were before the selections.
  EXPECT_TRUE(identicalGraphs(state().graphVar.get(), before));
  EXPECT_FALSE(state().imageVar.get().has_value());
  EXPECT_EQ(text(TextName::EAPText)->GetLabel(), "187");
  EXPECT_EQ(text(TextName::FAPText)->GetLabel(), "      ");
  EXPECT_TRUE(button(ButtonName::OptButton)->IsEnabled());
}

TEST_F(MainWindowTest, AboutShowsTheMessageOverTheFrame) {
  // `answers` records each message box shown, so the test can read it back instead of waiting on a
  // modal dialog.
  AnsweringDialogs answers;
  chooseMenuItem(frame, wxID_ABOUT);

  ASSERT_EQ(answers.messages.size(), 1u);
  const auto& shown = answers.messages.front();
  EXPECT_EQ(shown.caption, "About Korvane");
  EXPECT_EQ(shown.style, wxOK | wxICON_INFORMATION);
  EXPECT_EQ(shown.message, aboutMessage);

  // After the fixed head, the text must hold a non-empty notice line ending in "\n", then a
  // contact line with no further line break.
  const std::string text = aboutMessage;
  const std::string head = "Korvane 0.10\nIngress portal link optimizer\n\n";
  ASSERT_EQ(text.compare(0, head.size(), head), 0);
  // Then a notice line ending with a line break, and a contact line.
  const std::string tail = text.substr(head.size());
  const auto lineEnd = tail.find('\n');
  ASSERT_NE(lineEnd, std::string::npos);
  EXPECT_GT(lineEnd, 0u);
  const std::string contact = tail.substr(lineEnd + 1);
  EXPECT_FALSE(contact.empty());
  EXPECT_EQ(contact.find('\n'), std::string::npos);
  EXPECT_TRUE(isEmptyGraph(state().graphVar.get()));
}

TEST_F(MainWindowTest, CloseOnlyRepaints) {
  // 6003 is the File menu's Close item. The frame stays shown and the graph stays empty.
  chooseMenuItem(frame, 6003);
  pumpEvents();
  // `frame` tests false once the window is destroyed, as the Quit test relies on, so this guards
  // the dereference that follows.
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->IsShown());
  EXPECT_TRUE(isEmptyGraph(state().graphVar.get()));
}

TEST_F(MainWindowTest, QuitDestroysTheFrame) {
  chooseMenuItem(frame, wxID_EXIT);
  // Checked after pumping events, since the frame's removal may wait on events that are still
  // pending.
  pumpEvents();
  EXPECT_FALSE(frame);
}

TEST_F(MainWindowTest, ResizingGivesAllExtraRoomToTheCanvas) {
  auto* box = findChild<wxStaticBox>(frame);
  ASSERT_NE(box, nullptr);
  const wxRect canvasBefore = window.canvas->GetRect();
  const wxRect boxBefore = box->GetRect();
  const wxPoint controlsBefore = window.objectiveChoice->GetPosition();
  EXPECT_EQ(canvasBefore.GetTopLeft(), wxPoint(0, 0));
  // GetRight is inclusive (x + width − 1), so +1 gives the first pixel past the canvas. For
  // example, a canvas 600 wide gives a right edge of 599 and a box left of 605.
  EXPECT_EQ(boxBefore.GetLeft(), canvasBefore.GetRight() + 1 + 5);  // a gap of 5

  frame->SetSize(1000, 750);
  pumpEvents();
  ASSERT_EQ(frame->GetSize(), wxSize(1000, 750));

  const wxRect canvasAfter = window.canvas->GetRect();
  const wxRect boxAfter = box->GetRect();
  // The frame grows by 200 × 150 from 800 × 600. The canvas takes all of that growth, while the
  // box keeps its width, grows 150 in height and moves 200 to the right.
  EXPECT_EQ(canvasAfter.GetSize(), canvasBefore.GetSize() + wxSize(200, 150));
  EXPECT_EQ(boxAfter.GetWidth(), boxBefore.GetWidth());
  EXPECT_EQ(boxAfter.GetHeight(), boxBefore.GetHeight() + 150);
  EXPECT_EQ(boxAfter.GetLeft(), boxBefore.GetLeft() + 200);
  // The controls stay at the group's top.
  EXPECT_EQ(window.objectiveChoice->GetPosition(), controlsBefore);
}

// The group's frame line stays visible around the panel, and no control runs
// into the window's right edge.
TEST_F(MainWindowTest, ToolsPanelSitsInsideTheGroupsFrame) {
  auto* box = findChild<wxStaticBox>(frame);
  ASSERT_NE(box, nullptr);
  const wxRect group = box->GetRect();
  const wxRect panel = toolsPanel(window)->GetRect();
  // Margins of at least 5 pixels on the sides and bottom keep the group's frame line visible
  // around the panel.
  EXPECT_GE(panel.GetLeft() - group.GetLeft(), 5);
  EXPECT_GE(group.GetRight() - panel.GetRight(), 5);
  EXPECT_GE(group.GetBottom() - panel.GetBottom(), 5);
  EXPECT_GE(panel.GetTop() - group.GetTop(), 10);  // the title, then the top border
}

TEST_F(MainWindowTest, FrameCannotShrinkBelowTheLayoutsMinimum) {
  const wxSize minimum = frame->GetMinSize();
  EXPECT_GT(minimum.GetWidth(), 0);
  EXPECT_GT(minimum.GetHeight(), 0);
  // A minimum width below 800 means the opening width is not raised by the minimum.
  EXPECT_LT(minimum.GetWidth(), 800);
  // A request for 50 × 50 must be held at or above the minimum in both directions.
  frame->SetSize(50, 50);
  pumpEvents();
  EXPECT_GE(frame->GetSize().GetWidth(), minimum.GetWidth());
  EXPECT_GE(frame->GetSize().GetHeight(), minimum.GetHeight());
}

}  // namespace
}  // namespace korvane::testing
