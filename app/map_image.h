#pragma once

#include <optional>
#include <string>

#include <wx/string.h>

#include "app/main_window.h"
#include "app/state_var.h"
#include "engine/portal_graph.h"

class wxFrame;
class wxScrolledWindow;
class wxStatusBar;

namespace korvane {

// The file types offered by the "Open image" dialog, as its wildcard string.
wxString imageWildcards();

// Loads the image at path, shows its path in the status field and lets the
// canvas scroll over it. When the file cannot be read or decoded, or the
// image is too large to draw or for the memory this program may use, changes
// nothing and returns why, as a message for the user.
std::optional<std::string> loadMapImage(wxScrolledWindow* canvas, Var<MapImage>& imageVar,
                                        wxStatusBar* status, const wxString& path);

// "&Open Image...": a chosen image replaces the map and starts a new graph.
void openImage(wxFrame* frame, wxScrolledWindow* canvas, Var<MapImage>& imageVar,
               Var<PortalGraph>& graphVar, wxStatusBar* status);

// Attaches openImage to the frame's menu item menuId.
void bindOpenImage(const MainWindow& window, int menuId);

}  // namespace korvane
