#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

namespace korvane {

// The toolkit's decoder for a path, chosen by its extension in any letter
// case.
wxBitmapType imageTypeForPath(const wxString& path);

}  // namespace korvane
