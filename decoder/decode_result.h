#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string>
#include <variant>

#include "decoder/decode_wire.h"

namespace korvane {

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// Why a decode gave no image: its status, the size for tooLarge, the
// decoder's own words (possibly none) for unreadable.
struct DecodeFailure {
  DecodeStatus status;
  int width = 0;
  int height = 0;
  std::string reason;
};

using DecodeResult = std::variant<Pixbuf, DecodeFailure>;

inline DecodeFailure unreadable(std::string reason = "") {
  return {DecodeStatus::unreadable, 0, 0, std::move(reason)};
}

inline DecodeFailure tooLarge(int width, int height) {
  return {DecodeStatus::tooLarge, width, height, ""};
}

inline DecodeFailure outOfMemory() { return {DecodeStatus::outOfMemory, 0, 0, ""}; }

}  // namespace korvane
