#include "decoder/decode_image.h"

#include <optional>
#include <utility>

#include "decoder/image_budget.h"
#include "decoder/image_header.h"
#include "decoder/pixbuf_decode.h"
#include "decoder/toolkit_decode.h"

namespace korvane {

DecodeResult decodeImage(std::string_view bytes, const std::string& fileName,
                         std::uint64_t memoryBytes) {
  PixbufDecode decoded = decodeWithPixbuf(bytes, fileName, memoryBytes);
  if (decoded.unknownFormat)
    if (auto byToolkit = decodeWithToolkit(bytes, fileName, memoryBytes))
      decoded.result = std::move(*byToolkit);
  // gdk-pixbuf's icon loader refuses entries stored as PNG images, as icon
  // tools write the large ones; the toolkit's reads them.
  if (std::holds_alternative<DecodeFailure>(decoded.result) && icoHasPngEntry(bytes))
    if (auto byToolkit = decodeIconWithToolkit(bytes, memoryBytes))
      decoded.result = std::move(*byToolkit);
  const auto* pixbuf = std::get_if<Pixbuf>(&decoded.result);
  if (!pixbuf) return std::move(decoded.result);
  // Some loaders (XPM) tell the size only with the decoded image.
  const int width = gdk_pixbuf_get_width(pixbuf->get());
  const int height = gdk_pixbuf_get_height(pixbuf->get());
  if (imageFit(width, height, memoryBytes) != ImageFit::fits) return tooLarge(width, height);
  return std::move(decoded.result);
}

}  // namespace korvane
