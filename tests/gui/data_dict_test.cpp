/*
 * Tests for the widget registry: keys that pair a kind with a name, tables of key and widget
 * pointer that are searched from the front, and the DataDict that holds one such table per widget
 * kind. The plain key and table cases need no window. The RegistryTest cases take real widgets
 * from the main window that MainWindowTest builds. They check that window.dict lists its buttons,
 * texts, slider and spin control in order, and that each result text sits by its label. The last
 * two cases check the helpers that copy a choice's selection, or a getter's value, into a Var
 * cell.
 */
#include <gtest/gtest.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>

#include <stdexcept>
#include <vector>

#include "app/data_dict.h"
#include "tests/gui/gui_fixture.h"

namespace korvane::testing {
namespace {

// keyEquals must compare the kind as well as the name. Each pair is checked both ways round, so
// the answer must not depend on argument order.
TEST(KeyEquals, SameKindAndSameNameOnly) {
  const struct {
    Key a;
    Key b;
    bool equal;
  } cases[] = {
      {TextKey(TextName::EAPText), TextKey(TextName::EAPText), true},
      {TextKey(TextName::EAPText), TextKey(TextName::FAPText), false},
      {ButtonKey(ButtonName::OptButton), TextKey(TextName::EAPText), false},
      {ControlKey(ControlName::GainSlider), ControlKey(ControlName::GainSlider), true},
      {SpinKey(SpinName::IterationSpin), SpinKey(SpinName::IterationSpin), true},
      // First names of different kinds share the enumerator value 0.
      {ControlKey(ControlName::GainSlider), SpinKey(SpinName::IterationSpin), false},
      {ButtonKey(ButtonName::ResetButton), TextKey(TextName::FAPText), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyEquals(c.a, c.b), c.equal);
    EXPECT_EQ(keyEquals(c.b, c.a), c.equal);
  }
}

// On an empty table, dictLookup yields a false value, while dictLookupOrFail turns the same miss
// into std::logic_error.
TEST(DictLookup, EmptyTableHasNoEntry) {
  EXPECT_FALSE(dictLookup(ButtonKey(ButtonName::OptButton), Dict<wxButton>{}));
  EXPECT_FALSE(dictLookup(TextKey(TextName::RatioText), Dict<wxStaticText>{}));
  EXPECT_THROW(dictLookupOrFail(ButtonKey(ButtonName::OptButton), Dict<wxButton>{}),
               std::logic_error);
}

// A default-constructed DataDict holds no widgets, so each typed getter throws logic_error instead
// of returning null.
TEST(DictLookup, GettersOnAnEmptyRegistryReportAnInternalError) {
  const DataDict empty;
  EXPECT_THROW(getButton(ButtonName::ResetButton, empty), std::logic_error);
  EXPECT_THROW(getText(TextName::LinkText, empty), std::logic_error);
  EXPECT_THROW(getControl(ControlName::GainSlider, empty), std::logic_error);
  EXPECT_THROW(getSpin(SpinName::IterationSpin, empty), std::logic_error);
}

using RegistryTest = MainWindowTest;

// dictInsert returns a new table with the new key at the front: inserting Reset into an empty
// table, then Opt, gives [Opt, Reset].
TEST_F(RegistryTest, InsertPutsANewKeyInFrontAndKeepsAnExistingOne) {
  wxButton* opt = button(ButtonName::OptButton);
  wxButton* reset = button(ButtonName::ResetButton);

  const Dict<wxButton> one = dictInsert(ButtonKey(ButtonName::ResetButton), reset, {});
  const Dict<wxButton> two = dictInsert(ButtonKey(ButtonName::OptButton), opt, one);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(keyEquals(two[0].first, ButtonKey(ButtonName::OptButton)));
  EXPECT_EQ(two[0].second, opt);
  EXPECT_TRUE(keyEquals(two[1].first, ButtonKey(ButtonName::ResetButton)));
  EXPECT_EQ(two[1].second, reset);

  // A present key: the table comes back unchanged and the widget is dropped.
  const Dict<wxButton> again = dictInsert(ButtonKey(ButtonName::OptButton), reset, two);
  // There are still two entries, and OptButton still maps to opt, not to the reset passed in.
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].second, opt);
  EXPECT_EQ(again[1].second, reset);
  EXPECT_EQ(dictLookup(ButtonKey(ButtonName::OptButton), again), opt);
}

// A table built by hand lists OptButton twice. Both lookups return the first entry, reset, so the
// search stops at the first match.
TEST_F(RegistryTest, FirstOfTwoEqualKeysWins) {
  wxButton* opt = button(ButtonName::OptButton);
  wxButton* reset = button(ButtonName::ResetButton);
  const Dict<wxButton> table{{ButtonKey(ButtonName::OptButton), reset},
                             {ButtonKey(ButtonName::OptButton), opt}};
  EXPECT_EQ(dictLookup(ButtonKey(ButtonName::OptButton), table), reset);
  EXPECT_EQ(dictLookupOrFail(ButtonKey(ButtonName::OptButton), table), reset);
}

// Two buttons, five texts, one slider and one spin control make nine in all, and each table is
// compared position by position.
TEST_F(RegistryTest, TablesHoldTheNineControlsInOrder) {
  const DataDict& dict = window.dict;
  const std::vector<Key> buttons{ButtonKey(ButtonName::OptButton),
                                 ButtonKey(ButtonName::ResetButton)};
  const std::vector<Key> texts{TextKey(TextName::EAPText), TextKey(TextName::FAPText),
                               TextKey(TextName::RatioText), TextKey(TextName::FieldText),
                               TextKey(TextName::LinkText)};
  ASSERT_EQ(dict.buttonDict.size(), buttons.size());
  for (size_t i = 0; i < buttons.size(); ++i)
    EXPECT_TRUE(keyEquals(dict.buttonDict[i].first, buttons[i])) << i;
  ASSERT_EQ(dict.textDict.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_TRUE(keyEquals(dict.textDict[i].first, texts[i])) << i;
  ASSERT_EQ(dict.controlDict.size(), 1u);
  EXPECT_TRUE(keyEquals(dict.controlDict[0].first, ControlKey(ControlName::GainSlider)));
  ASSERT_EQ(dict.spinDict.size(), 1u);
  EXPECT_TRUE(keyEquals(dict.spinDict[0].first, SpinKey(SpinName::IterationSpin)));

  // Labels and maxima confirm that the entries point at the right widgets: the slider runs to 100
  // and the spin control to 5000.
  EXPECT_EQ(button(ButtonName::OptButton)->GetLabel(), "Optimize!");
  EXPECT_EQ(button(ButtonName::ResetButton)->GetLabel(), "Reset");
  EXPECT_EQ(getControl(ControlName::GainSlider, dict)->GetMax(), 100);
  EXPECT_EQ(getSpin(SpinName::IterationSpin, dict)->GetMax(), 5000);
}

// Each result text sits where the layout shows its figure: beside its label,
// or (the ratio) under it.
TEST_F(RegistryTest, ResultTextsSitByTheirLabels) {
  // under is true only for the ratio, whose figure sits below its label; every other figure sits
  // on its label's row.
  const struct {
    TextName name;
    const char* label;
    bool under;
  } cases[] = {{TextName::EAPText, "Enemy AP: ", false},
               {TextName::FAPText, "Friendly AP: ", false},
               {TextName::RatioText, "Ratio (lower is better):", true},
               {TextName::FieldText, "Fields: ", false},
               {TextName::LinkText, "Links: ", false}};
  for (const auto& c : cases) {
    wxStaticText* result = text(c.name);
    // The label is found by its exact text among the result's siblings.
    wxStaticText* label = findLabel(result->GetParent(), c.label);
    ASSERT_NE(label, nullptr) << c.label;
    const wxRect r = result->GetRect();
    const wxRect l = label->GetRect();
    // Below means the same left edge and a top past the label's bottom. Beside means the same top
    // and a left edge past the label's right.
    if (c.under) {
      EXPECT_EQ(r.GetLeft(), l.GetLeft()) << c.label;
      EXPECT_GT(r.GetTop(), l.GetBottom()) << c.label;
    } else {
      EXPECT_EQ(r.GetTop(), l.GetTop()) << c.label;
      EXPECT_GT(r.GetLeft(), l.GetRight()) << c.label;
    }
  }
}

TEST_F(RegistryTest, ChoiceToVarStoresTheSelectedIndex) {
  Var<int> cell{0};
  // Selection indices count from 0, and the index is stored as it is.
  window.objectiveChoice->SetSelection(3);  // the fourth entry
  choiceToVar(cell, window.objectiveChoice);
  EXPECT_EQ(cell.get(), 3);
}

TEST_F(RegistryTest, AttrToVarStoresThePropertyReadThroughTheGetter) {
  Var<int> cell{-1};
  // attrToVar calls the given getter on the widget and stores what it returns; the built window's
  // slider starts at 2.
  attrToVar(&wxSlider::GetValue, cell, getControl(ControlName::GainSlider, window.dict));
  EXPECT_EQ(cell.get(), 2);
  Var<wxString> label{""};
  attrToVar(&wxButton::GetLabel, label, button(ButtonName::ResetButton));
  EXPECT_EQ(label.get(), "Reset");
}

}  // namespace
}  // namespace korvane::testing
