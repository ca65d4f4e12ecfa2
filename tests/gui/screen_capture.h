#pragma once

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/scrolwin.h>

namespace korvane::testing {

// What the canvas painted at its next paint by the toolkit, read back from its
// window (gui_test_main keeps window contents, so windows over it do not
// matter); an invalid image when no paint came.
inline wxImage shownCanvas(wxScrolledWindow* canvas) {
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
  if (!painted) return wxImage();

  const wxSize size = canvas->GetClientSize();
  wxBitmap shot(size.x, size.y);
  {
    wxClientDC screen(canvas);
    wxMemoryDC copy(shot);
    copy.Blit(0, 0, size.x, size.y, &screen, 0, 0);
  }
  return shot.ConvertToImage();
}

}  // namespace korvane::testing
