#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decoder/decode_result.h"
#include "decoder/pixbuf_decode.h"

namespace korvane {

// The image in bytes, the contents of the file named fileName, or why it
// cannot be a map when the window may use memoryBytes. gdk-pixbuf decodes
// every format it knows; the toolkit's decoders only what it has no loader
// for or refuses as a variant it does not support. Both refuse an image too
// large before they allocate its pixels.
DecodeResult decodeImage(std::string_view bytes, const std::string& fileName,
                         std::uint64_t memoryBytes);

// decodeImage, with gdk-pixbuf's loader already chosen and loaded for the
// same bytes and name.
DecodeResult decodeImage(PixbufDecoder pixbufDecoder, std::string_view bytes,
                         const std::string& fileName, std::uint64_t memoryBytes);

}  // namespace korvane
