/*
 * Tests the Optimize and Reset commands of the main window through the MainWindowTest fixture.
 * Each test places fixed portals, presses buttons, and reads back the five figure labels as exact
 * strings. objectiveFor maps the objective choice index to a scoring function and throws for any
 * index outside 0 to 6. The tests check that optimizing is repeatable, that links already in the
 * graph are dropped before the search, that a bad index changes nothing, and that Reset clears
 * only the graph and figures.
 */
#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/optimize_commands.h"
#include "engine/fields.h"
#include "tests/gui/gui_fixture.h"

namespace korvane::testing {
namespace {

// The portals have fixed coordinates, so the figures each plan produces are reproducible down to
// the last digit.
const Portal north{"North", {100.0f, 20.0f}};
const Portal west{"West", {20.0f, 150.0f}};
const Portal east{"East", {180.0f, 150.0f}};
const Portal middle{"Middle", {100.0f, 110.0f}};
const Portal remote{"Far", {300.0f, 40.0f}};

// The figures are compared as displayed text, so formatting such as "NaN", long decimals and blank
// padding is checked too. The stream operator prints a mismatch in gtest's failure messages.
struct Figures {
  std::string enemyAp, friendlyAp, fields, links, ratio;
  friend bool operator==(const Figures&, const Figures&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Figures& f) {
    return out << f.enemyAp << ", " << f.friendlyAp << ", " << f.fields << ", " << f.links
               << ", " << f.ratio;
  }
};

class OptimizeTest : public MainWindowTest {
 protected:
  void pressOptimize() { pressButton(button(ButtonName::OptButton)); }
  void pressReset() { pressButton(button(ButtonName::ResetButton)); }

  // The labels are read in the same order as the fields of Figures, so braced initialization lines
  // them up.
  Figures shown() {
    const auto label = [this](TextName name) { return text(name)->GetLabel().ToStdString(); };
    return {label(TextName::EAPText), label(TextName::FAPText), label(TextName::FieldText),
            label(TextName::LinkText), label(TextName::RatioText)};
  }

  wxSlider* slider() { return getControl(ControlName::GainSlider, window.dict); }
  wxSpinCtrl* spin() { return getSpin(SpinName::IterationSpin, window.dict); }
};

TEST(ObjectiveFor, MapsTheChoiceOrderAndRefusesOtherIndices) {
  const Objective expected[] = {scoreAPRatio,   scoreAP,           scoreLinks,      scoreFields,
                                scoreSameLinks, scoreTessalyEvent, scoreLinkDefense};
  // Indices 0 to 6 must map in the order of the objective choice's entries.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(objectiveFor(i), expected[i]) << i;
  // A negative index and an index just past the end both throw, as does a far one.
  for (int bad : {-1, 7, 1000}) EXPECT_THROW(objectiveFor(bad), std::out_of_range) << bad;
}

// The ratio is enemy AP over friendly AP. For example, 187/313 gives 0.597444089456869. With fewer
// than two portals both are 0, so the ratio shows NaN.
TEST_F(OptimizeTest, FiguresOfThePlanInTheirOrder) {
  const struct {
    const char* what;
    std::vector<Portal> portals;
    Figures expected;
  } cases[] = {
      {"no portal", {}, {"0", "0", "0", "0", "NaN"}},
      {"one portal", {north}, {"0", "0", "0", "0", "NaN"}},
      {"one link", {north, west}, {"187", "313", "0", "1", "0.597444089456869"}},
      {"one field", {north, west, east}, {"1311", "2189", "1", "3", "0.5989036089538602"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture's graph persists across loop iterations, so it is emptied before each case
    // places its portals.
    state().graphVar.set(emptyGraph());
    placePortals(window, c.portals);
    pressOptimize();
    EXPECT_EQ(shown(), c.expected);
    EXPECT_EQ(nodeCount(state().graphVar.get()), c.portals.size());
    // The links label must agree with the link count stored in the resulting graph.
    EXPECT_EQ(std::to_string(linkCount(state().graphVar.get())), c.expected.links);
  }
}

TEST_F(OptimizeTest, PressingTwiceGivesTheSamePlanAndFigures) {
  placePortals(window, {north, west, east, middle, remote});
  pressOptimize();
  // The graph is copied so the second press can be compared with the first.
  const PortalGraph first = state().graphVar.get();
  const Figures firstFigures = shown();
  ASSERT_GT(linkCount(first), 0);

  pressOptimize();
  // Both the graph comparison and the stored link lists are checked, so the second search must
  // produce the same links in the same stored form.
  EXPECT_TRUE(identicalGraphs(state().graphVar.get(), first));
  EXPECT_EQ(storedLinks(state().graphVar.get()), storedLinks(first));
  EXPECT_EQ(shown(), firstFigures);
  // "Optimize!" leaves its own button and the settings as they were.
  EXPECT_TRUE(button(ButtonName::OptButton)->IsEnabled());
  // The test never sets these values, so they are the values the fixture's window starts with.
  EXPECT_EQ(slider()->GetValue(), 2);
  EXPECT_EQ(spin()->GetValue(), 500);
  EXPECT_EQ(state().choiceVar.get(), 0);
}

// A loaded graph may hold a link stored both ways; the search starts from the
// portals alone and never stores one twice.
TEST_F(OptimizeTest, LinksOfTheGraphAreDroppedBeforeTheSearch) {
  placePortals(window, {north, west});
  // The same link is stored in both directions here. Without dropping links first, the search
  // could count it twice.
  state().graphVar.set(insertLinks(state().graphVar.get(), {{1, 2}, {2, 1}}));
  pressOptimize();
  // The result matches the plain "one link" case, figures included.
  EXPECT_EQ(linkCount(state().graphVar.get()), 1);
  EXPECT_EQ(shown(), (Figures{"187", "313", "0", "1", "0.597444089456869"}));
}

TEST_F(OptimizeTest, AnIndexOutsideTheChoiceStartsNoSearch) {
  placePortals(window, {north, west});
  state().graphVar.set(insertLinks(state().graphVar.get(), {{1, 2}, {2, 1}}));
  const PortalGraph before = state().graphVar.get();
  // A separate variable carries the bad index, so the window's own choice stays valid for later
  // tests.
  Var<int> badChoice{7};
  EXPECT_THROW(runOptimizer(window.canvas, state().graphVar, badChoice, window.dict),
               std::out_of_range);
  // The exception comes before the graph is touched, so the loaded links stay as they were.
  EXPECT_TRUE(identicalGraphs(state().graphVar.get(), before));
  // The labels keep their initial padded text, which shows that no figure was written.
  EXPECT_EQ(shown(), (Figures{"      ", "      ", "   ", "   ", "     "}));
}

TEST_F(OptimizeTest, ResetBlanksFiguresDisablesOptimizeAndKeepsImageAndSettings) {
  placePortals(window, {north, west, east});
  // The image, slider, spin and objective choice are set away from the starting values, so the
  // checks after Reset can show they were kept.
  state().imageVar.set(wxBitmap(40, 30));
  slider()->SetValue(40);
  spin()->SetValue(1000);
  selectEntry(window.objectiveChoice, 2);
  pressOptimize();
  // This is an ASSERT because the Reset checks only mean something after a plan with links.
  ASSERT_NE(shown().links, "0");

  // Twice: on an already empty graph "Reset" has the same effects.
  for (int press = 0; press < 2; ++press) {
    SCOPED_TRACE(press);
    pressReset();
    EXPECT_TRUE(isEmptyGraph(state().graphVar.get()));
    EXPECT_EQ(shown(), (Figures{"", "", "", "", ""}));
    EXPECT_FALSE(button(ButtonName::OptButton)->IsEnabled());
    EXPECT_TRUE(button(ButtonName::ResetButton)->IsEnabled());
    ASSERT_TRUE(state().imageVar.get().has_value());
    EXPECT_EQ(state().imageVar.get()->GetSize(), wxSize(40, 30));
    EXPECT_EQ(slider()->GetValue(), 40);
    EXPECT_EQ(spin()->GetValue(), 1000);
    EXPECT_EQ(state().choiceVar.get(), 2);
    EXPECT_EQ(window.objectiveChoice->GetSelection(), 2);
    // After Reset the status bar returns to its opening prompt even though an image is still
    // loaded.
    EXPECT_EQ(window.status->GetStatusText(), "Open a portal map image to begin");
  }
}

}  // namespace
}  // namespace korvane::testing
