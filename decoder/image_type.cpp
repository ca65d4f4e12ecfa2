#include "decoder/image_type.h"

#include <utility>
#include <vector>

namespace korvane {
namespace {

const std::vector<std::pair<const char*, wxBitmapType>> typesByExtension = {
    {"bmp", wxBITMAP_TYPE_BMP},   {"gif", wxBITMAP_TYPE_GIF},   {"ico", wxBITMAP_TYPE_ICO},
    {"icon", wxBITMAP_TYPE_ICON}, {"jpeg", wxBITMAP_TYPE_JPEG}, {"jpg", wxBITMAP_TYPE_JPEG},
    {"pcx", wxBITMAP_TYPE_PCX},   {"pict", wxBITMAP_TYPE_PICT}, {"png", wxBITMAP_TYPE_PNG},
    {"pnm", wxBITMAP_TYPE_PNM},   {"tif", wxBITMAP_TYPE_TIF},   {"tiff", wxBITMAP_TYPE_TIF},
    {"xbm", wxBITMAP_TYPE_XBM},   {"xpm", wxBITMAP_TYPE_XPM},
};

}  // namespace

wxBitmapType imageTypeForPath(const wxString& path) {
  // The text after the last dot of the whole path, even one in a directory name.
  const wxString extension = path.AfterLast('.').Lower();
  for (const auto& [known, type] : typesByExtension)
    if (extension == known) return type;
  return wxBITMAP_TYPE_ANY;
}

}  // namespace korvane
