#include "app/icon.h"

#include <variant>

#include <wx/frame.h>
#include <wx/icon.h>

#include "app/data_dir.h"
#include "app/image_decoder.h"

namespace korvane {

void applyIcon(wxFrame* frame) {
  const auto path = findIconFile();
  if (!path) return;
  const auto loaded = loadImageFile(wxString(path->c_str(), *wxConvFileName));
  // A file that is no image leaves the frame's default icon, silently.
  const auto* bitmap = std::get_if<wxBitmap>(&loaded);
  if (!bitmap) return;
  wxIcon icon;
  icon.CopyFromBitmap(*bitmap);
  frame->SetIcon(icon);
}

}  // namespace korvane
