#pragma once

#include <functional>
#include <string>
#include <variant>

#include <wx/bitmap.h>
#include <wx/string.h>

#include "app/memory_limit.h"
#include "decoder/decode_result.h"

namespace korvane {

class DecoderProcess;

// The user cancelled the decode, or its time ran out.
struct DecodeStopped {};

// How the window waits for a decoder: true when it ended by itself, false
// when the wait ended it.
using DecoderWait = std::function<bool(DecoderProcess&)>;

// The image in the file at path, as gdk-pixbuf holds it, or why it cannot be
// a map, as a message for the user. The file is opened only if it is a
// regular file of at most half of `memory`, and decoded only by the decoder
// program, in a process of its own limited to what the image may take.
std::variant<Pixbuf, std::string, DecodeStopped> decodeImageFile(const wxString& path,
                                                                 MemoryLimit memory,
                                                                 const DecoderWait& wait);

// decodeImageFile, the image as a bitmap.
std::variant<wxBitmap, std::string, DecodeStopped> loadImageFile(const wxString& path,
                                                                 MemoryLimit memory,
                                                                 const DecoderWait& wait);

}  // namespace korvane
