/*
 * Reads the pixel size of a PCX or IFF image from its header bytes alone, without decoding the
 * image. Each function returns none when the bytes are too short or give no usable size. The small
 * readers take one byte, or two or four bytes in a given byte order, at a position that each
 * caller has already checked lies inside the bytes.
 */
#include "app/image_header.h"

#include <cstdint>

namespace korvane {
namespace {

unsigned byteAt(std::string_view bytes, std::size_t at) {
  // The cast to unsigned char keeps a byte at or above 0x80 from sign-extending, so 0xFF reads as
  // 255.
  return static_cast<unsigned char>(bytes[at]);
}

unsigned littleEndian16(std::string_view bytes, std::size_t at) {
  return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}

unsigned bigEndian16(std::string_view bytes, std::size_t at) {
  return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bigEndian16(bytes, at)) << 16 | bigEndian16(bytes, at + 2);
}

}  // namespace

std::optional<wxSize> pcxSize(std::string_view bytes) {
  constexpr std::size_t headerSize = 128;
  if (bytes.size() < headerSize) return std::nullopt;
  // The corners xmin, ymin, xmax, ymax, both inclusive.
  const int width = static_cast<int>(littleEndian16(bytes, 8)) -
                    static_cast<int>(littleEndian16(bytes, 4)) + 1;
  const int height = static_cast<int>(littleEndian16(bytes, 10)) -
                     static_cast<int>(littleEndian16(bytes, 6)) + 1;
  // When xmax is below xmin the width drops to zero or less (xmin 10, xmax 5 gives -4), and such a
  // size is refused.
  if (width < 1 || height < 1) return std::nullopt;
  return wxSize(width, height);
}

std::optional<wxSize> iffSize(std::string_view bytes) {
  // "FORM", its length, its type, then chunks of an ID, a length and data
  // padded to an even length.
  constexpr std::size_t firstChunk = 12;
  if (bytes.size() < firstChunk || bytes.substr(0, 4) != "FORM") return std::nullopt;
  for (std::size_t at = firstChunk; at + 8 <= bytes.size();) {
    // Held in 64 bits so that the step at the loop's end cannot wrap, even for the largest 32-bit
    // length.
    const std::uint64_t length = bigEndian32(bytes, at + 4);
    if (bytes.substr(at, 4) == "BMHD") {
      // The width and height are the first two big-endian 16-bit values of BMHD, so both must lie
      // in the chunk (length 4) and in the bytes.
      if (length < 4 || at + 12 > bytes.size()) return std::nullopt;
      return wxSize(static_cast<int>(bigEndian16(bytes, at + 8)),
                    static_cast<int>(bigEndian16(bytes, at + 10)));
    }
    // An odd length skips one pad byte: a chunk of length 5 moves at by 8 + 5 + 1 = 14. A step
    // past the end ends the loop with none.
    at += 8 + length + length % 2;
  }
  return std::nullopt;
}

}  // namespace korvane
