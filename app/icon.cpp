#include "app/icon.h"

#include <wx/frame.h>
#include <wx/icon.h>
#include <wx/log.h>

#include "app/data_dir.h"

namespace korvane {

void applyIcon(wxFrame* frame) {
  const auto path = findIconFile();
  if (!path) return;
  // A file that is no image must not pop up a log message at start-up.
  const wxLogNull quiet;
  const wxIcon icon(wxString(path->c_str(), *wxConvFileName), wxBITMAP_TYPE_ANY);
  // An invalid icon leaves the frame's default one in place.
  frame->SetIcon(icon);
}

}  // namespace korvane
