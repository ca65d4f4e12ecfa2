#pragma once

#include "app/data_dict.h"
#include "app/state_var.h"
#include "engine/portal_graph.h"

class wxFrame;
class wxScrolledWindow;

namespace korvane {

// "&Save Graph...": asks for a file and writes the current graph there.
// A failure is shown in a message box and leaves the old file as it was.
void saveGraph(wxFrame* frame, const Var<PortalGraph>& graphVar);

// "&Load Graph...": asks for a graph file, makes its graph the current one,
// enables "Optimize!" and repaints. A file that does not read is shown in a
// message box, and the graph, the button and the canvas stay as they were.
void openGraph(wxFrame* frame, wxScrolledWindow* canvas, Var<PortalGraph>& graphVar,
               const DataDict& dataDict);

}  // namespace korvane
