/*
 * Helpers that read back what a report window shows. Each one finds the frame's panel, takes the
 * control of the wanted type inside it, and returns its rows, text or top-level state. When a
 * control is missing, the helpers return an empty result or a marker instead of crashing, so the
 * test's own comparison reports the failure. frameOpenedBy compares the top-level list before and
 * after an action to find the window that action opened.
 */
#pragma once

// Reads back what a report window shows, as the user sees it.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/gui/gui_fixture.h"

namespace korvane::testing {

inline bool isTopLevel(const wxWindow* window) {
  for (const wxWindow* w : wxTopLevelWindows)
    if (w == window) return true;
  return false;
}

template <class W>
W* findInReport(wxFrame* frame) {
  auto* panel = findChild<wxPanel>(frame);
  // Returns nullptr when the frame has no panel, so callers test a single pointer.
  return panel ? findChild<W>(panel) : nullptr;
}

inline void pressOk(wxFrame* frame) {
  wxButton* ok = findInReport<wxButton>(frame);
  ASSERT_NE(ok, nullptr);
  pressButton(ok);
}

using Rows = std::vector<std::pair<wxString, wxString>>;

inline Rows rowsOf(wxFrame* frame) {
  wxListCtrl* list = findInReport<wxListCtrl>(frame);
  Rows rows;
  // A frame with no list control yields no rows, just as an empty list does.
  if (!list) return rows;
  for (long row = 0; row < list->GetItemCount(); ++row)
    rows.emplace_back(list->GetItemText(row, 0), list->GetItemText(row, 1));
  return rows;
}

inline wxString linksTextOf(wxFrame* frame) {
  wxTextCtrl* text = findInReport<wxTextCtrl>(frame);
  // The marker text tells a missing control apart from an empty one.
  return text ? text->GetValue() : wxString("<no text control>");
}

// The top-level window that `action` opens, or nullptr.
template <class Action>
wxFrame* frameOpenedBy(Action&& action) {
  // Copies the top-level list before the action, since the action adds to it.
  const std::vector<wxWindow*> before(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
  action();
  for (wxWindow* window : wxTopLevelWindows)
    if (std::find(before.begin(), before.end(), window) == before.end())
      return dynamic_cast<wxFrame*>(window);
  return nullptr;
}

}  // namespace korvane::testing
