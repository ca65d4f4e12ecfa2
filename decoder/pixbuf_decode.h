#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "decoder/decode_result.h"

namespace korvane {

// A decode by gdk-pixbuf, and whether no loader knew the bytes.
struct PixbufDecode {
  DecodeResult result;
  bool unknownFormat = false;
};

struct LoaderUnref {
  void operator()(GdkPixbufLoader* loader) const { g_object_unref(loader); }
};
using Loader = std::unique_ptr<GdkPixbufLoader, LoaderUnref>;

// A decode by gdk-pixbuf in two steps, so that a process can be confined
// between them: made, it has chosen the loader by the bytes' content (or,
// when that names no format, also the one by the file's name) and loaded
// its module, without giving it a byte; decode() decodes, once.
class PixbufDecoder {
 public:
  PixbufDecoder(std::string_view bytes, std::string fileName);
  // decodeWithPixbuf's result.
  PixbufDecode decode(std::uint64_t memoryBytes);

 private:
  std::string_view bytes_;
  std::string fileName_;
  Loader loader_;
  Loader byName_;
};

// The image in bytes, decoded by the gdk-pixbuf loader that recognises them
// (or, for bytes whose content names no format, the one the file name
// suggests), refused before its pixels are allocated when it does not fit
// in memoryBytes.
PixbufDecode decodeWithPixbuf(std::string_view bytes, const std::string& fileName,
                              std::uint64_t memoryBytes);

}  // namespace korvane
