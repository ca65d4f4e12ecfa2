#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decoder/decode_result.h"

namespace korvane {

// A decode by gdk-pixbuf, and whether no loader knew the bytes.
struct PixbufDecode {
  DecodeResult result;
  bool unknownFormat = false;
};

// The image in bytes, decoded by the gdk-pixbuf loader that recognises them
// (or, for bytes whose content names no format, the one the file name
// suggests), refused before its pixels are allocated when it does not fit
// in memoryBytes.
PixbufDecode decodeWithPixbuf(std::string_view bytes, const std::string& fileName,
                              std::uint64_t memoryBytes);

}  // namespace korvane
