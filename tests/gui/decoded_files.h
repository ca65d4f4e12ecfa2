#pragma once

#include <wx/gdicmn.h>

namespace korvane::testing {

// How many images of this size, since the test program started, a
// gdk-pixbuf loader allocated the pixels of (whether or not the decode then
// succeeded). Every image the program decodes goes through such a loader;
// decoded_files.cpp stands in front of the loader's close.
int timesDecoded(wxSize size);

}  // namespace korvane::testing
