#include "app/window_layout.h"

#include <optional>
#include <utility>

#include <wx/sizer.h>
#include <wx/toplevel.h>

namespace korvane {
namespace {

wxFlexGridSizer* growingCell() {
  auto* grid = new wxFlexGridSizer(1, 1, 0, 0);
  grid->AddGrowableRow(0);
  grid->AddGrowableCol(0);
  return grid;
}

// What the decorations, a menu bar and a status bar take from the window.
wxSize roomAroundClient(const wxTopLevelWindow* window) {
  return window->GetSize() - window->GetClientSize();
}

// The toolkit keeps a top-level window's minimum, and the size of a window
// not yet on the screen, as outer sizes worked out with the decoration sizes
// it knows; a window manager tells them only once the window is shown. When
// they turn out different, or a bar is added after the layout, the client
// area and its minimum shrink. So on each change of the room around the client
// area the minimum is set again as a client size, and so is a client size
// that was asked for before the decorations were known.
void keepClientSizes(wxTopLevelWindow* window, std::optional<wxSize> pendingClientSize) {
  window->Bind(wxEVT_SIZE, [window, pendingClientSize,
                            room = roomAroundClient(window)](wxSizeEvent& event) mutable {
    event.Skip();
    // An iconized window reports no client area at all.
    if (window->IsIconized() || roomAroundClient(window) == room) return;
    room = roomAroundClient(window);
    window->SetMinClientSize(window->GetSizer()->ComputeFittingClientSize(window));
    if (pendingClientSize) window->SetClientSize(*std::exchange(pendingClientSize, std::nullopt));
  });
}

}  // namespace

wxFlexGridSizer* singleCellGrid(wxWindow* content, int contentFlags) {
  wxFlexGridSizer* grid = growingCell();
  grid->Add(content, itemProportion, contentFlags, itemBorder);
  return grid;
}

wxFlexGridSizer* singleCellGrid(wxSizer* content, int contentFlags) {
  wxFlexGridSizer* grid = growingCell();
  grid->Add(content, itemProportion, contentFlags, itemBorder);
  return grid;
}

void installLayout(wxWindow* window, wxSizer* top) {
  window->SetAutoLayout(true);
  window->SetSizer(top);
  top->SetSizeHints(window);
}

void installTopLevelLayout(wxTopLevelWindow* window, wxSizer* top) {
  installLayout(window, top);
  keepClientSizes(window, std::nullopt);
}

void installTopLevelLayout(wxTopLevelWindow* window, wxSizer* top, wxSize clientSize) {
  installLayout(window, top);
  window->SetClientSize(clientSize);
  // Without bars, no room around the client area means no decorations known yet.
  const bool decorationsKnown = roomAroundClient(window) != wxSize(0, 0);
  keepClientSizes(window, decorationsKnown ? std::nullopt : std::optional(clientSize));
}

}  // namespace korvane
