#pragma once

#include <zlib.h>

#include <wx/colour.h>
#include <wx/ffile.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

namespace korvane::testing {

namespace png_detail {

inline void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

inline void appendChunk(std::string& out, const char* type, const std::string& data) {
  appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typeAndData = std::string(type, 4) + data;
  out += typeAndData;
  appendBigEndian(out, crc32(0, reinterpret_cast<const Bytef*>(typeAndData.data()),
                             static_cast<uInt>(typeAndData.size())));
}

}  // namespace png_detail

// Writes an 8-bit RGB PNG of one colour whose header says width by height
// pixels and whose compressed data holds the first rowsOfData rows. Written
// by hand: the toolkit's encoder needs the whole image in memory, and writes
// no header that claims more rows than the data holds.
inline bool writeGeneratedPng(const wxString& path, int width, int height, int rowsOfData,
                              const wxColour& colour) {
  std::string header;
  png_detail::appendBigEndian(header, static_cast<std::uint32_t>(width));
  png_detail::appendBigEndian(header, static_cast<std::uint32_t>(height));
  // Bit depth 8, colour type 2 (RGB), default compression, filter and no interlace.
  header += std::string("\x08\x02\x00\x00\x00", 5);

  std::string row(1, '\0');  // filter type None
  for (int x = 0; x < width; ++x)
    row += {static_cast<char>(colour.Red()), static_cast<char>(colour.Green()),
            static_cast<char>(colour.Blue())};
  std::string rows;
  for (int y = 0; y < rowsOfData; ++y) rows += row;
  uLongf compressedSize = compressBound(static_cast<uLong>(rows.size()));
  std::string compressed(compressedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
                reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    return false;
  compressed.resize(compressedSize);

  std::string file("\x89PNG\r\n\x1a\n", 8);
  png_detail::appendChunk(file, "IHDR", header);
  png_detail::appendChunk(file, "IDAT", compressed);
  png_detail::appendChunk(file, "IEND", "");
  wxFFile out(path, "wb");
  return out.IsOpened() && out.Write(file.data(), file.size()) == file.size() && out.Close();
}

// An ICO file of one entry stored as the PNG image in png, of width × height
// pixels, as icon tools store their 256-pixel entries.
inline std::string icoHoldingPng(const std::string& png, int width, int height) {
  const auto littleEndian = [](std::uint32_t value, int bytes) {
    std::string out;
    for (int at = 0; at < bytes; ++at) out.push_back(static_cast<char>(value >> (8 * at)));
    return out;
  };
  // The directory gives 256 as 0.
  const auto side = [](int pixels) {
    return static_cast<std::uint32_t>(pixels >= 256 ? 0 : pixels);
  };
  return littleEndian(0, 2) + littleEndian(1, 2) + littleEndian(1, 2) +
         littleEndian(side(width), 1) + littleEndian(side(height), 1) + littleEndian(0, 2) +
         littleEndian(1, 2) + littleEndian(32, 2) +
         littleEndian(static_cast<std::uint32_t>(png.size()), 4) + littleEndian(22, 4) + png;
}

}  // namespace korvane::testing
