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

// Identifiers of the menu items without a stock identifier, counted up from
// wxID_HIGHEST + 1 in the order the items are created.
namespace menu_id {
inline constexpr int OpenImage = wxID_HIGHEST + 1;
inline constexpr int LoadGraph = wxID_HIGHEST + 2;
inline constexpr int SaveGraph = wxID_HIGHEST + 3;
inline constexpr int Close = wxID_HIGHEST + 4;
inline constexpr int PortalRanking = wxID_HIGHEST + 5;
inline constexpr int PortalLinks = wxID_HIGHEST + 6;
}  // namespace menu_id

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

// The objective choice's handler: stores the selected index, nothing else.
void selectObjective(Var<int>& choiceVar, const wxChoice* choice);

}  // namespace korvane
