#pragma once

#include <optional>
#include <string>

#include <wx/string.h>

#include "app/main_window.h"
#include "app/memory_limit.h"
#include "app/state_var.h"
#include "engine/portal_graph.h"

class wxFrame;
class wxScrolledWindow;
class wxStatusBar;

namespace korvane {

// The file types offered by the "Open image" dialog, as its wildcard string.
wxString imageWildcards();

// What became of a map image: shown, refused (with the message for the
// user), or cancelled by the user while it was being decoded, or given up
// because the user asked to quit meanwhile.
struct MapLoad {
  enum Outcome { loaded, refused, cancelled, quitAsked } outcome;
  std::string refusal;
};

// Loads the image at path, shows its path in the status field and lets the
// canvas scroll over it. The window goes on painting while the image is
// decoded, and after a second offers to cancel. When the file cannot be read
// or decoded, or the image is too large to draw or for `memory`, the memory
// this program may use, or the user cancels, changes nothing.
MapLoad loadMapImage(wxScrolledWindow* canvas, Var<MapImage>& imageVar, wxStatusBar* status,
                     const wxString& path, MemoryLimit memory);

// "&Open Image...": a chosen image replaces the map and starts a new graph.
// A quit asked for during the decode quits as File > Quit does.
void openImage(wxFrame* frame, wxScrolledWindow* canvas, Var<MapImage>& imageVar,
               Var<PortalGraph>& graphVar, wxStatusBar* status, MemoryLimit memory);

// Attaches openImage to the frame's menu item menuId.
void bindOpenImage(const MainWindow& window, int menuId);

}  // namespace korvane
