#pragma once

class wxFlexGridSizer;
class wxSizer;
class wxWindow;

namespace korvane {

// Every sizer item of every window gets proportion 1 and border width 10; the
// border only shows where a side flag names it.
inline constexpr int itemProportion = 1;
inline constexpr int itemBorder = 10;

// A 1 x 1 grid whose one cell grows both ways, holding content.
wxFlexGridSizer* singleCellGrid(wxWindow* content, int contentFlags);
wxFlexGridSizer* singleCellGrid(wxSizer* content, int contentFlags);

// Auto layout on, the top sizer set, and the window's minimum size taken from it.
void installLayout(wxWindow* window, wxSizer* top);

}  // namespace korvane
