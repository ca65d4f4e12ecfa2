#include "app/graph_commands.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>

#include "app/dialogs.h"
#include "files/codec/graph_wildcards.h"
#include "files/graph_file.h"

namespace korvane {
namespace {

wxString graphWildcardString() { return wxString::FromUTF8(wildcardString(graphWildcards())); }

void showFailure(wxFrame* frame, const wxString& caption, const wxString& what,
                 const wxString& path, const GraphFileFailure& failure) {
  const wxString message =
      wxString::FromUTF8(failureText(what.utf8_string(), path.utf8_string(), failure));
  dialogs().showMessage(frame, message, caption, wxOK | wxICON_ERROR);
}

}  // namespace

void saveGraph(wxFrame* frame, const Var<PortalGraph>& graphVar) {
  // The graph as it was when the command started.
  const PortalGraph graph = graphVar.get();
  const std::optional<wxString> path =
      dialogs().chooseFile(frame, "Save graph", graphWildcardString(),
                           wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxFD_CHANGE_DIR);
  if (!path) return;
  if (const auto failure = saveGraphFile(std::string(path->fn_str()), graph))
    showFailure(frame, "Save Graph", "Cannot save the graph file", *path, *failure);
}

void openGraph(wxFrame* frame, wxScrolledWindow* canvas, Var<PortalGraph>& graphVar,
               const DataDict& dataDict) {
  const std::optional<wxString> path = dialogs().chooseFile(
      frame, "Open graph", graphWildcardString(), wxFD_OPEN | wxFD_CHANGE_DIR);
  if (!path) return;
  auto loaded = loadGraphFile(std::string(path->fn_str()));
  if (const auto* failure = std::get_if<GraphFileFailure>(&loaded)) {
    showFailure(frame, "Load Graph", "Cannot load the graph file", *path, *failure);
    return;
  }
  graphVar.set(std::get<PortalGraph>(std::move(loaded)));
  getButton(ButtonName::OptButton, dataDict)->Enable();
  canvas->Refresh(false);
}

}  // namespace korvane
