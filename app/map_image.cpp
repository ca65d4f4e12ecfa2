#include "app/map_image.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include "app/dialogs.h"
#include "app/error_dialog.h"
#include "app/image_decoder.h"
#include "files/codec/file_types.h"

namespace korvane {
namespace {

const std::vector<FileType> imageFileTypes = {
    {"Image files", {"*.bmp", "*.jpg", "*.gif", "*.png"}},
    {"Portable Network Graphics (*.png)", {"*.png"}},
    {"BMP files (*.bmp)", {"*.bmp"}},
    {"JPG files (*.jpg)", {"*.jpg"}},
    {"GIF files (*.gif)", {"*.gif"}},
};

}  // namespace

wxString imageWildcards() { return wxString::FromUTF8(wildcardString(imageFileTypes)); }

std::optional<std::string> loadMapImage(wxScrolledWindow* canvas, Var<MapImage>& imageVar,
                                        wxStatusBar* status, const wxString& path) {
  auto loaded = loadImageFile(path);
  if (auto* refusal = std::get_if<std::string>(&loaded)) return std::move(*refusal);
  const wxBitmap& bitmap = std::get<wxBitmap>(loaded);
  imageVar.set(bitmap);
  status->SetStatusText(path);
  canvas->SetVirtualSize(bitmap.GetWidth(), bitmap.GetHeight());
  canvas->Refresh(false);
  return std::nullopt;
}

void openImage(wxFrame* frame, wxScrolledWindow* canvas, Var<MapImage>& imageVar,
               Var<PortalGraph>& graphVar, wxStatusBar* status) {
  const std::optional<wxString> path =
      dialogs().chooseFile(frame, "Open image", imageWildcards(), wxFD_OPEN | wxFD_CHANGE_DIR);
  // Cancelling keeps the portals placed so far.
  if (!path) return;
  if (const auto refusal = loadMapImage(canvas, imageVar, status, *path)) {
    showError(frame, *refusal, "Open image");
    return;
  }
  // Portals placed on the previous map mean nothing on the new one.
  graphVar.set(emptyGraph());
}

void bindOpenImage(const MainWindow& window, int menuId) {
  window.frame->Bind(
      wxEVT_MENU,
      [frame = window.frame, canvas = window.canvas, status = window.status, state = window.state](
          wxCommandEvent&) { openImage(frame, canvas, state->imageVar, state->graphVar, status); },
      menuId);
}

}  // namespace korvane
