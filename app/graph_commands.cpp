/*
 * Runs the Save Graph and Load Graph commands. Each one asks for a path through the installed
 * dialogs and turns it into file-name bytes. A failure is reported in an error box whose text
 * failureText builds.
 */
#include "app/graph_commands.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>

#include "app/dialogs.h"
#include "app/error_dialog.h"
#include "files/codec/graph_wildcards.h"
#include "files/graph_file.h"

namespace korvane {
namespace {

wxString graphWildcardString() { return wxString::FromUTF8(wildcardString(graphWildcards())); }

}  // namespace

void saveGraph(wxFrame* frame, const Var<PortalGraph>& graphVar) {
  // The graph as it was when the command started.
  const PortalGraph graph = graphVar.get();
  const std::optional<wxString> path =
      dialogs().chooseFile(frame, "Save graph", graphWildcardString(),
                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  if (!path) return;
  // fn_str gives the path in the file system's encoding, so a name that is not valid UTF-8 still
  // reaches the file, and showError shows its bytes.
  const std::string file(path->fn_str());
  if (const auto failure = saveGraphFile(file, graph))
    showError(frame, failureText("Cannot save the graph file", file, *failure), "Save Graph");
}

void openGraph(wxFrame* frame, wxScrolledWindow* canvas, Var<PortalGraph>& graphVar,
               const DataDict& dataDict) {
  const std::optional<wxString> path = dialogs().chooseFile(
      frame, "Open graph", graphWildcardString(), wxFD_OPEN | wxFD_CHANGE_DIR);
  if (!path) return;
  const std::string file(path->fn_str());
  auto loaded = loadGraphFile(file);
  if (const auto* failure = std::get_if<GraphFileFailure>(&loaded)) {
    showError(frame, failureText("Cannot load the graph file", file, *failure), "Load Graph");
    return;
  }
  // The graph is replaced only after the load has succeeded. Optimize is then enabled, since a
  // graph now exists, and the canvas is repainted without erasing its background.
  graphVar.set(std::get<PortalGraph>(std::move(loaded)));
  getButton(ButtonName::OptButton, dataDict)->Enable();
  canvas->Refresh(false);
}

}  // namespace korvane
