#include "app/icon.h"

#include <variant>

#include <wx/frame.h>
#include <wx/icon.h>

#include "app/data_dir.h"
#include "app/decoder_wait.h"
#include "app/image_file.h"

namespace korvane {
namespace {

// The window waits this long at most for its icon to be decoded.
constexpr std::chrono::seconds iconTimeLimit(3);

}  // namespace

void applyIcon(wxFrame* frame) {
  const auto path = findIconFile();
  if (!path) return;
  const auto loaded =
      loadImageFile(wxString(path->c_str(), *wxConvFileName), memoryLimit(),
                    [](DecoderProcess& decoder) { return waitAtMost(decoder, iconTimeLimit); });
  // A file that is no image, or takes too long, leaves the frame's default
  // icon, silently.
  const auto* bitmap = std::get_if<wxBitmap>(&loaded);
  if (!bitmap) return;
  wxIcon icon;
  icon.CopyFromBitmap(*bitmap);
  frame->SetIcon(icon);
}

}  // namespace korvane
