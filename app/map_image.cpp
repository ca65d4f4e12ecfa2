#include "app/map_image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include "app/dialogs.h"
#include "app/error_dialog.h"
#include "app/image_size.h"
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

const std::vector<std::pair<const char*, wxBitmapType>> typesByExtension = {
    {"bmp", wxBITMAP_TYPE_BMP},   {"gif", wxBITMAP_TYPE_GIF},   {"ico", wxBITMAP_TYPE_ICO},
    {"icon", wxBITMAP_TYPE_ICON}, {"jpeg", wxBITMAP_TYPE_JPEG}, {"jpg", wxBITMAP_TYPE_JPEG},
    {"pcx", wxBITMAP_TYPE_PCX},   {"pict", wxBITMAP_TYPE_PICT}, {"png", wxBITMAP_TYPE_PNG},
    {"pnm", wxBITMAP_TYPE_PNM},   {"tif", wxBITMAP_TYPE_TIF},   {"tiff", wxBITMAP_TYPE_TIF},
    {"xbm", wxBITMAP_TYPE_XBM},   {"xpm", wxBITMAP_TYPE_XPM},
};

std::string unreadableImageMessage(const wxString& path) {
  return "The image file \"" + std::string(path.fn_str()) + "\" cannot be read or decoded.";
}

// The image at path; a bitmap that is not valid when the file cannot be read
// or decoded.
wxBitmap decodedImage(const wxString& path) {
  wxBitmap bitmap;
  // The caller tells the user; the toolkit's own log window would say it twice.
  const wxLogNull quiet;
  bitmap.LoadFile(path, imageTypeForPath(path));
  return bitmap;
}

}  // namespace

wxString imageWildcards() { return wxString::FromUTF8(wildcardString(imageFileTypes)); }

wxBitmapType imageTypeForPath(const wxString& path) {
  // The text after the last dot of the whole path, even one in a directory name.
  const wxString extension = path.AfterLast('.').Lower();
  for (const auto& [known, type] : typesByExtension)
    if (extension == known) return type;
  return wxBITMAP_TYPE_ANY;
}

std::optional<std::string> loadMapImage(wxScrolledWindow* canvas, Var<MapImage>& imageVar,
                                        wxStatusBar* status, const wxString& path) {
  const std::uint64_t memory = physicalMemory();
  // Before decoding: decoding alone may take more memory than the machine has.
  if (const std::optional<wxSize> size = imageSizeFromHeader(path))
    if (auto tooLarge = imageTooLargeMessage(path, *size, memory)) return tooLarge;
  const wxBitmap bitmap = decodedImage(path);
  if (!bitmap.IsOk()) return unreadableImageMessage(path);
  // The header reader does not know every format that the toolkit decodes.
  if (auto tooLarge = imageTooLargeMessage(path, bitmap.GetSize(), memory)) return tooLarge;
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
