#pragma once

#include <string>
#include <string_view>

namespace korvane {

// The program beside this one that decodes with the GUI toolkit as well as
// gdk-pixbuf: only files that may need the toolkit pay for loading it.
inline constexpr const char* toolkitDecoderProgramName = "korvane-decode-toolkit";

// Whether the toolkit's decoders may be needed for the bytes: a PCX or IFF
// file, which gdk-pixbuf has no loader for, or an icon with an entry
// stored as a PNG image, which its icon loader refuses. Judged by the first
// bytes, as the toolkit's decoders judge them.
bool needsToolkit(std::string_view bytes);

// Replaces this process by the toolkit's decoder program beside it, with the
// same arguments, environment and descriptors. Returns only when that
// cannot be done, with the reason for the window.
std::string handOverToToolkit(char** argv);

}  // namespace korvane
