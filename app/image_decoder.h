#pragma once

#include <string>
#include <variant>

#include <wx/bitmap.h>
#include <wx/string.h>

#include "app/memory_limit.h"

namespace korvane {

// The decoder for a path, chosen by its extension in any letter case.
wxBitmapType imageTypeForPath(const wxString& path);

// The image in bytes, the contents of the file at path, or why it cannot be
// a map, as a message for the user. gdk-pixbuf decodes every format it
// knows; only bytes that it recognises as none of them go to the toolkit's
// decoder of a format that it lacks (PCX, IFF). Both refuse an image too
// large for this much memory before they allocate its pixels.
std::variant<wxBitmap, std::string> decodeImage(const std::string& bytes, const wxString& path,
                                                MemoryLimit memory);

// The image in the file at path, read once and only if it is a regular
// file of at most half of the memory this program may use, or why it cannot
// be a map.
std::variant<wxBitmap, std::string> loadImageFile(const wxString& path);

}  // namespace korvane
