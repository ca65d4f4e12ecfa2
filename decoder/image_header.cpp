#include "decoder/image_header.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace korvane {
namespace {

unsigned byteAt(std::string_view bytes, std::size_t at) {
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

std::uint32_t littleEndian32(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(littleEndian16(bytes, at + 2)) << 16 |
         littleEndian16(bytes, at);
}

std::optional<ImageSides> positiveSize(std::uint32_t width, std::uint32_t height) {
  if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
  return ImageSides{static_cast<int>(width), static_cast<int>(height)};
}

constexpr std::size_t icoEntries = 6;

// The number of entries of an ICO file's directory, all within the bytes;
// none when the bytes hold no such directory.
std::optional<unsigned> icoEntryCount(std::string_view bytes) {
  // A 6-byte header (0, type 1, the count), then 16 bytes for each entry.
  if (bytes.size() < icoEntries || littleEndian16(bytes, 0) != 0 || littleEndian16(bytes, 2) != 1)
    return std::nullopt;
  const unsigned count = littleEndian16(bytes, 4);
  if (count == 0 || icoEntries + 16 * count > bytes.size()) return std::nullopt;
  return count;
}

// Where the PNG image of an icon entry starts; none when it holds a bitmap.
std::optional<std::uint64_t> icoPngEntry(std::string_view bytes, unsigned index) {
  const std::uint64_t offset = littleEndian32(bytes, icoEntries + 16 * index + 12);
  constexpr std::string_view pngSignature("\x89PNG\r\n\x1a\n", 8);
  if (offset + 24 > bytes.size() || bytes.substr(offset, 8) != pngSignature) return std::nullopt;
  return offset;
}

// The sides of an icon entry: a PNG's own header, or the directory's bytes,
// where 0 stands for 256.
std::optional<ImageSides> icoEntrySize(std::string_view bytes, unsigned index) {
  if (const auto png = icoPngEntry(bytes, index))
    return positiveSize(bigEndian32(bytes, *png + 16), bigEndian32(bytes, *png + 20));
  const std::size_t entry = icoEntries + 16 * index;
  const unsigned width = byteAt(bytes, entry);
  const unsigned height = byteAt(bytes, entry + 1);
  return ImageSides{width == 0 ? 256 : static_cast<int>(width),
                    height == 0 ? 256 : static_cast<int>(height)};
}

// The display mode flag of a HAM image, in an IFF file's CAMG chunk.
constexpr std::uint32_t camgHam = 0x800;

// What the chunks of an IFF file tell, as the toolkit's IFF decoder reads
// them: its colour map and display mode only before the BODY, which it
// decodes when it reaches it.
struct IffHeader {
  std::optional<ImageSides> sides;
  std::optional<unsigned> planes;
  std::optional<std::uint32_t> displayMode;
  std::uint64_t colourMapEntries = 0;
};

IffHeader iffHeader(std::string_view bytes) {
  // "FORM", its length, its type, then chunks of an ID, a length and data
  // padded to an even length.
  constexpr std::size_t firstChunk = 12;
  IffHeader header;
  if (bytes.size() < firstChunk || bytes.substr(0, 4) != "FORM") return header;
  bool bitmapHeader = false;
  bool beforeBody = true;
  for (std::size_t at = firstChunk; at + 8 <= bytes.size() && (!bitmapHeader || beforeBody);) {
    const std::string_view id = bytes.substr(at, 4);
    const std::uint64_t length = bigEndian32(bytes, at + 4);
    beforeBody = beforeBody && id != "BODY";
    if (id == "BMHD" && !bitmapHeader) {
      bitmapHeader = true;
      if (length < 4 || at + 12 > bytes.size()) return header;
      header.sides = positiveSize(bigEndian16(bytes, at + 8), bigEndian16(bytes, at + 10));
      if (length > 8 && at + 17 <= bytes.size()) header.planes = byteAt(bytes, at + 16);
    }
    if (id == "CMAP" && beforeBody) header.colourMapEntries = length / 3;
    if (id == "CAMG" && beforeBody && length >= 4 && at + 12 <= bytes.size())
      header.displayMode = bigEndian32(bytes, at + 8);
    at += 8 + length + length % 2;
  }
  return header;
}

}  // namespace

std::optional<ImageSides> pcxSize(std::string_view bytes) {
  constexpr std::size_t headerSize = 128;
  if (bytes.size() < headerSize) return std::nullopt;
  // The corners xmin, ymin, xmax, ymax, both inclusive.
  const int width = static_cast<int>(littleEndian16(bytes, 8)) -
                    static_cast<int>(littleEndian16(bytes, 4)) + 1;
  const int height = static_cast<int>(littleEndian16(bytes, 10)) -
                     static_cast<int>(littleEndian16(bytes, 6)) + 1;
  if (width < 1 || height < 1) return std::nullopt;
  return ImageSides{width, height};
}

std::optional<ImageSides> iffSize(std::string_view bytes) {
  return iffHeader(bytes).sides;
}

std::optional<std::string> iffRefusal(std::string_view bytes) {
  const IffHeader header = iffHeader(bytes);
  if (!header.planes) return std::nullopt;
  const unsigned planes = *header.planes;
  const std::string given = "its IFF header gives " + std::to_string(planes) + " bit planes";
  // It divides by the number of planes.
  if (planes == 0) return given;
  // It builds a palette of 2^planes colours: gigabytes and minutes past
  // 24, a crash past 30.
  if (planes > 24) return given;
  // It reads the colours of these from a colour map that is not there.
  const bool ham = header.displayMode && (*header.displayMode & camgHam);
  if (header.colourMapEntries == 0 && planes == 24) return given + " and no colour map";
  if (header.colourMapEntries == 0 && ham && planes == 8)
    return given + " in HAM mode and no colour map";
  return std::nullopt;
}

std::optional<ImageSides> icoSize(std::string_view bytes) {
  const auto count = icoEntryCount(bytes);
  if (!count) return std::nullopt;
  ImageSides largest;
  for (unsigned index = 0; index < *count; ++index) {
    const std::optional<ImageSides> size = icoEntrySize(bytes, index);
    if (!size) return std::nullopt;
    largest.width = std::max(largest.width, size->width);
    largest.height = std::max(largest.height, size->height);
  }
  return largest;
}

bool icoHasPngEntry(std::string_view bytes) {
  const auto count = icoEntryCount(bytes);
  for (unsigned index = 0; count && index < *count; ++index)
    if (icoPngEntry(bytes, index)) return true;
  return false;
}

}  // namespace korvane
