/*
 * Refuses a decoded image that cannot be a map within memoryBytes; a failure passes through
 * unchanged.
 */
#include "decoder/decoded_size_check.h"

#include <utility>

#include "decoder/image_budget.h"

namespace korvane {

DecodeResult checkDecodedSize(DecodeResult decoded, std::uint64_t memoryBytes) {
  const auto* pixbuf = std::get_if<Pixbuf>(&decoded);
  if (!pixbuf) return decoded;
  const int width = gdk_pixbuf_get_width(pixbuf->get());
  const int height = gdk_pixbuf_get_height(pixbuf->get());
  // Too long a side and too many pixels both become tooLarge, carrying the image's sides.
  if (imageFit(width, height, memoryBytes) != ImageFit::fits) return tooLarge(width, height);
  return decoded;
}

}  // namespace korvane
