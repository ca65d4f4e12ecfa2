/*
 * Lets the user choose a map image and decodes it while the window keeps answering. On success the
 * image becomes the map and the graph is cleared. openImage runs the file dialog, hands the path
 * to loadMapImage, then acts on the MapLoad outcome: it shows a refusal, turns a quit asked during
 * the decode into a File > Quit menu event, and empties the graph only after a load. loadMapImage
 * passes loadImageFile a wait callback that records how the wait ended, so that a stopped decode
 * can be reported as cancelled or as quit. bindOpenImage ties this to a menu item.
 */
#include "app/map_image.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/scrolwin.h>
#include <wx/statusbr.h>

#include "app/dialogs.h"
#include "app/error_dialog.h"
#include "app/decoder_wait.h"
#include "app/image_file.h"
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

MapLoad loadMapImage(wxScrolledWindow* canvas, Var<MapImage>& imageVar, wxStatusBar* status,
                     const wxString& path, MemoryLimit memory) {
  // Stays ended unless the wait runs. Only quitAsked is told apart below, so every other stopped
  // decode is reported as cancelled.
  WaitEnd waited = WaitEnd::ended;
  const auto wait = [canvas, &path, &waited](DecoderProcess& decoder) {
    waited = waitAnswering(decoder, wxGetTopLevelParent(canvas), "Open image",
                           "Decoding " + wxFileName(path).GetFullName() + "...");
    // The callback answers true only when the wait ended because the decoder finished; any other
    // end answers false to loadImageFile.
    return waited == WaitEnd::ended;
  };
  auto loaded = loadImageFile(path, memory, wait);
  if (std::holds_alternative<DecodeStopped>(loaded))
    return MapLoad{waited == WaitEnd::quitAsked ? MapLoad::quitAsked : MapLoad::cancelled, ""};
  if (auto* refusal = std::get_if<std::string>(&loaded))
    return MapLoad{MapLoad::refused, std::move(*refusal)};
  // The two other alternatives are ruled out above, so only a decoded bitmap reaches here. A
  // refused or stopped load therefore leaves the image, status and scroll size as they were.
  const wxBitmap& bitmap = std::get<wxBitmap>(loaded);
  imageVar.set(bitmap);
  status->SetStatusText(path);
  // A virtual size equal to the bitmap's lets the canvas scroll over the whole image.
  canvas->SetVirtualSize(bitmap.GetWidth(), bitmap.GetHeight());
  canvas->Refresh(false);
  return MapLoad{MapLoad::loaded, ""};
}

void openImage(wxFrame* frame, wxScrolledWindow* canvas, Var<MapImage>& imageVar,
               Var<PortalGraph>& graphVar, wxStatusBar* status, MemoryLimit memory) {
  const std::optional<wxString> path =
      dialogs().chooseFile(frame, "Open image", imageWildcards(), wxFD_OPEN | wxFD_CHANGE_DIR);
  // Cancelling keeps the portals placed so far.
  if (!path) return;
  const MapLoad load = loadMapImage(canvas, imageVar, status, *path, memory);
  if (load.outcome == MapLoad::refused) showError(frame, load.refusal, "Open image");
  if (load.outcome == MapLoad::quitAsked) {
    // Sending wxID_EXIT as a menu event on the frame runs the handler bound to File > Quit, so
    // both ways of quitting behave alike. The outcome is not loaded, so the graph below is kept.
    wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
    quit.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(quit);
  }
  // Portals placed on the previous map mean nothing on the new one.
  if (load.outcome == MapLoad::loaded) graphVar.set(emptyGraph());
}

void bindOpenImage(const MainWindow& window, int menuId) {
  window.frame->Bind(
      wxEVT_MENU,
      [frame = window.frame, canvas = window.canvas, status = window.status, state = window.state](
          wxCommandEvent&) {
        // The memory limit is read again at each use of the menu item, so a limit that changed
        // since start-up is applied.
        openImage(frame, canvas, state->imageVar, state->graphVar, status, memoryLimit());
      },
      menuId);
}

}  // namespace korvane
