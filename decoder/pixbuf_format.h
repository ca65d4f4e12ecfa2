#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The name of the gdk-pixbuf format whose signature the bytes start with,
// chosen as a loader that is given the bytes chooses it; empty when none
// matches. Reads only the bytes, loads no loader.
std::string pixbufFormatOf(std::string_view bytes);

}  // namespace korvane
