#pragma once

#include <memory>
#include <optional>

#include <wx/bitmap.h>

#include "app/data_dict.h"
#include "app/state_var.h"
#include "engine/portal_graph.h"

class wxFrame;
class wxScrolledWindow;
class wxStatusBar;
class wxChoice;

namespace korvane {

using MapImage = std::optional<wxBitmap>;

// The three state cells, created in this order by guiMain.
struct AppState {
  Var<MapImage> imageVar{std::nullopt};
  Var<PortalGraph> graphVar{emptyGraph()};
  Var<int> choiceVar{0};
};

// What guiMain built. The state lives as long as the handlers bound to the
// frame; the widgets belong to the frame.
struct MainWindow {
  wxFrame* frame = nullptr;
  wxScrolledWindow* canvas = nullptr;
  wxStatusBar* status = nullptr;
  wxChoice* objectiveChoice = nullptr;
  std::shared_ptr<AppState> state;
  DataDict dict;
};

// Builds and shows the main window.
MainWindow guiMain();

}  // namespace korvane
