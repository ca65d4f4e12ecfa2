#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The name of the gdk-pixbuf format of the bytes, chosen as a loader that
// is given them chooses it; empty when none is. Reads only the bytes, loads
// no loader.
std::string pixbufFormatOf(std::string_view bytes);

}  // namespace korvane
