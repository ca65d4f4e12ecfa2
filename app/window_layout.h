#pragma once

#include <wx/gdicmn.h>

class wxFlexGridSizer;
class wxSizer;
class wxTopLevelWindow;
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

// The same for a top-level window, whose client area then never gets smaller
// than the layout needs, also when the room around it changes later: the
// window manager's decorations, or a menu bar or status bar added afterwards.
void installTopLevelLayout(wxTopLevelWindow* window, wxSizer* top);

// The same, then the client size set, for a window without menu bar or status
// bar; the client size holds also when the decorations become known later.
void installTopLevelLayout(wxTopLevelWindow* window, wxSizer* top, wxSize clientSize);

}  // namespace korvane
