/*
 * Turns an image's bytes into a pixbuf or the reason there is none. gdk-pixbuf's loader goes
 * first; the toolkit's decoder is tried when gdk-pixbuf knows no format, and the toolkit's icon
 * decoder when decoding failed and the bytes are an ICO with a PNG entry. Whatever comes out is
 * then checked against the memory budget. The first overload only builds the loader from the bytes
 * and name.
 */
#include "decoder/decode_image.h"

#include <optional>
#include <utility>

#include "decoder/decoded_size_check.h"
#include "decoder/image_header.h"
#include "decoder/pixbuf_decode.h"
#include "decoder/toolkit_decode.h"

namespace korvane {

DecodeResult decodeImage(std::string_view bytes, const std::string& fileName,
                         std::uint64_t memoryBytes) {
  return decodeImage(PixbufDecoder(bytes, fileName), bytes, fileName, memoryBytes);
}

DecodeResult decodeImage(PixbufDecoder pixbufDecoder, std::string_view bytes,
                         const std::string& fileName, std::uint64_t memoryBytes) {
  PixbufDecode decoded = pixbufDecoder.decode(memoryBytes);
  // When the toolkit cannot decode either, gdk-pixbuf's own failure stands.
  if (decoded.unknownFormat)
    if (auto byToolkit = decodeWithToolkit(bytes, fileName, memoryBytes))
      decoded.result = std::move(*byToolkit);
  // gdk-pixbuf's icon loader refuses entries stored as PNG images, as icon
  // tools write the large ones; the toolkit's reads them.
  if (std::holds_alternative<DecodeFailure>(decoded.result) && icoHasPngEntry(bytes))
    if (auto byToolkit = decodeIconWithToolkit(bytes, memoryBytes))
      decoded.result = std::move(*byToolkit);
  return checkDecodedSize(std::move(decoded.result), memoryBytes);
}

}  // namespace korvane
