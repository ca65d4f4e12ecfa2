#pragma once

#include <memory>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include "app/main_window.h"
#include "gui_fixture.h"
#include "screen_capture.h"

namespace korvane::testing {

// A small main window: a frame with a scrolled canvas, a status bar and the
// two registry buttons, the way the handlers meet them. The frame is shown so
// that the canvas has a real client size to scroll.
class CanvasWindow {
 public:
  CanvasWindow() {
    window.frame = new wxFrame(nullptr, wxID_ANY, "canvas test");
    window.frame->SetClientSize(320, 200);
    window.canvas = new wxScrolledWindow(window.frame, wxID_ANY, wxPoint(0, 0), wxSize(200, 150));
    window.canvas->SetScrollRate(10, 10);
    window.canvas->SetBackgroundColour(wxColour(255, 255, 255));
    window.status = window.frame->CreateStatusBar(1);
    window.status->SetStatusText("Open a portal map image to begin");
    optimize = new wxButton(window.frame, wxID_ANY, "Optimize!", wxPoint(210, 0));
    optimize->Enable(false);
    reset = new wxButton(window.frame, wxID_ANY, "Reset", wxPoint(210, 50));
    window.dict.buttonDict = {{ButtonKey(ButtonName::OptButton), optimize},
                              {ButtonKey(ButtonName::ResetButton), reset}};
    window.state = std::make_shared<AppState>();
    window.frame->Show();
    waitUntilShown(window.frame);
    window.canvas->SetVirtualSize(1000, 800);
  }

  ~CanvasWindow() { delete window.frame; }
  CanvasWindow(const CanvasWindow&) = delete;
  CanvasWindow& operator=(const CanvasWindow&) = delete;

  AppState& state() { return *window.state; }
  wxImage shownCanvas() { return testing::shownCanvas(window.canvas); }

  MainWindow window;
  wxButton* optimize = nullptr;
  wxButton* reset = nullptr;
};

}  // namespace korvane::testing
