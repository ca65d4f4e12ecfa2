#pragma once

#include <memory>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include "app/main_window.h"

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
    window.canvas->SetVirtualSize(1000, 800);
  }

  // What the canvas shows on the screen after its next paint by the toolkit.
  wxImage shownCanvas() {
    wxScrolledWindow* const canvas = window.canvas;
    bool painted = false;
    // Bound last, so it runs first and passes the event on.
    const auto notice = [&painted](wxPaintEvent& event) {
      painted = true;
      event.Skip();
    };
    canvas->Bind(wxEVT_PAINT, notice);
    canvas->Refresh(false);
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    for (int i = 0; i < 500 && !painted; ++i) loop.DispatchTimeout(10);
    canvas->Unbind(wxEVT_PAINT, notice);

    const wxSize size = canvas->GetClientSize();
    wxBitmap shot(size.x, size.y);
    {
      wxClientDC screen(canvas);
      wxMemoryDC copy(shot);
      copy.Blit(0, 0, size.x, size.y, &screen, 0, 0);
    }
    return painted ? shot.ConvertToImage() : wxImage();
  }
  ~CanvasWindow() { delete window.frame; }
  CanvasWindow(const CanvasWindow&) = delete;
  CanvasWindow& operator=(const CanvasWindow&) = delete;

  AppState& state() { return *window.state; }

  MainWindow window;
  wxButton* optimize = nullptr;
  wxButton* reset = nullptr;
};

}  // namespace korvane::testing
