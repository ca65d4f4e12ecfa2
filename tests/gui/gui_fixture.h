#pragma once

// Helpers for tests that drive the real main window: build it with guiMain,
// raise events as the toolkit would, and destroy it after the test.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <chrono>
#include <vector>

#include "app/main_window.h"
#include "engine/portal.h"
#include "engine/portal_graph.h"

namespace korvane::testing {

// Runs what the event loop would run: queued events, idle-time deletions of
// closed frames, and the X server's replies (sizes, paints).
inline void pumpEvents() {
  for (int round = 0; round < 5; ++round) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
  }
}

// Runs the event loop until `window` is on the screen and its size has
// settled: it has been painted, and no size event has come for a moment. A
// window manager shows a new window only after it has decorated it, and the
// toolkit may still resize it then.
inline void waitUntilShown(wxWindow* window) {
  using Clock = std::chrono::steady_clock;
  bool painted = false;
  Clock::time_point lastResize = Clock::now();
  const auto onPaint = [&painted](wxPaintEvent& event) {
    painted = true;
    event.Skip();
  };
  const auto onSize = [&lastResize](wxSizeEvent& event) {
    lastResize = Clock::now();
    event.Skip();
  };
  window->Bind(wxEVT_PAINT, onPaint);
  window->Bind(wxEVT_SIZE, onSize);
  window->Refresh();  // a window already on the screen paints once more
  wxGUIEventLoop loop;
  wxEventLoopActivator active(&loop);
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline &&
         !(painted && Clock::now() - lastResize > std::chrono::milliseconds(50)))
    loop.DispatchTimeout(10);
  window->Unbind(wxEVT_SIZE, onSize);
  window->Unbind(wxEVT_PAINT, onPaint);
}

// Delivers a command event to its window as the toolkit does on a press,
// a selection or a menu command.
inline void sendCommand(wxWindow* target, wxEventType type, int id) {
  wxCommandEvent event(type, id);
  event.SetEventObject(target);
  target->ProcessWindowEvent(event);
}

inline void pressButton(wxButton* button) {
  sendCommand(button, wxEVT_BUTTON, button->GetId());
}

inline void chooseMenuItem(wxFrame* frame, int id) { sendCommand(frame, wxEVT_MENU, id); }

// Selects entry `index` as the user would and raises the selection event.
inline void selectEntry(wxChoice* choice, int index) {
  choice->SetSelection(index);
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetEventObject(choice);
  event.SetInt(index);
  choice->ProcessWindowEvent(event);
}

// The static texts among the children of `parent`, in creation order.
inline std::vector<wxStaticText*> staticTexts(wxWindow* parent) {
  std::vector<wxStaticText*> texts;
  for (wxWindow* child : parent->GetChildren())
    if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text);
  return texts;
}

// The first child of `parent` of class W, or nullptr.
template <class W>
W* findChild(wxWindow* parent) {
  for (wxWindow* child : parent->GetChildren())
    if (auto* found = dynamic_cast<W*>(child)) return found;
  return nullptr;
}

// The child static text with exactly this label, or nullptr.
inline wxStaticText* findLabel(wxWindow* parent, const wxString& label) {
  for (wxStaticText* text : staticTexts(parent))
    if (text->GetLabel() == label) return text;
  return nullptr;
}

// Puts portals into graphVar and enables "Optimize!", as placing them by
// clicks on the map does.
inline void placePortals(const MainWindow& window, const std::vector<Portal>& portals) {
  window.state->graphVar.set(insertPortals(window.state->graphVar.get(), portals));
  getButton(ButtonName::OptButton, window.dict)->Enable(true);
}

// A fresh main window for each test, destroyed afterwards unless the test
// closed it itself.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = guiMain();
    frame = window.frame;
    waitUntilShown(frame);
  }

  void TearDown() override {
    if (frame) frame->Destroy();
    pumpEvents();
  }

  AppState& state() { return *window.state; }
  wxStaticText* text(TextName name) { return getText(name, window.dict); }
  wxButton* button(ButtonName name) { return getButton(name, window.dict); }

  MainWindow window;
  wxWeakRef<wxFrame> frame;  // null once the frame is gone
};

}  // namespace korvane::testing
