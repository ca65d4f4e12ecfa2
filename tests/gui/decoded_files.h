#pragma once

#include <wx/string.h>

namespace korvane::testing {

// How many times, since the test program started, the toolkit was asked to
// decode the image file at path. wxBitmap::LoadFile hands every file to
// gdk-pixbuf's decoder first, and tries the toolkit's own image handlers only
// when it fails; decoded_files.cpp stands in front of that decoder.
int timesDecoded(const wxString& path);

}  // namespace korvane::testing
