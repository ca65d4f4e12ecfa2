#include "app/window_layout.h"

#include <wx/sizer.h>
#include <wx/window.h>

namespace korvane {
namespace {

wxFlexGridSizer* growingCell() {
  auto* grid = new wxFlexGridSizer(1, 1, 0, 0);
  grid->AddGrowableRow(0);
  grid->AddGrowableCol(0);
  return grid;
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

}  // namespace korvane
