#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace korvane::testing {

namespace hostile_detail {

inline std::string littleEndian16(unsigned value) {
  return {static_cast<char>(value & 0xff), static_cast<char>(value >> 8)};
}

inline std::string littleEndian32(std::uint32_t value) {
  return littleEndian16(value & 0xffff) + littleEndian16(value >> 16);
}

inline std::string bigEndian16(unsigned value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value & 0xff)};
}

inline std::string bigEndian32(std::uint32_t value) {
  return bigEndian16(value >> 16) + bigEndian16(value & 0xffff);
}

// A RIFF or IFF chunk: its ID, its length and its data, padded to an even length.
inline std::string chunk(const std::string& id, const std::string& data, bool bigEndian) {
  return id + (bigEndian ? bigEndian32 : littleEndian32)(static_cast<std::uint32_t>(data.size())) +
         data + (data.size() % 2 ? std::string(1, '\0') : "");
}

}  // namespace hostile_detail

// A 37-byte GIF of 4 x 4 pixels whose LZW minimum code size is 12: the
// toolkit's GIF decoder asserts and then corrupts its heap.
inline std::string gifWithLzwCodeSize12() {
  using hostile_detail::littleEndian16;
  return "GIF89a" + littleEndian16(1) + littleEndian16(1) +
         std::string("\x80\x00\x00", 3) +                     // a global colour table of 2
         std::string("\x00\x00\x00\xff\xff\xff", 6) +         // black, white
         "," + littleEndian16(0) + littleEndian16(0) + littleEndian16(4) + littleEndian16(4) +
         std::string("\x00", 1) +                             // no local colour table
         std::string("\x0c\x04\x00\x00\x00\x00\x00", 7) +     // code size 12, one 4-byte block
         ";";
}

// A P6 PPM with a stray byte between its width and its height: the toolkit's
// PNM decoder divides by zero.
inline std::string ppmWithStrayByte() {
  return "P6\n4x4\n255\n" + std::string(48, '\x80');
}

// A P6 PPM whose header claims width x height pixels, with the data of a few.
inline std::string ppmHeader(int width, int height) {
  return "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n" +
         std::string(96, '\x80');
}

// The header of a 24-bit BMP that claims width x height pixels, and a little
// data.
inline std::string bmpHeader(int width, int height) {
  using hostile_detail::littleEndian16;
  using hostile_detail::littleEndian32;
  return "BM" + littleEndian32(54 + 16) + littleEndian32(0) + littleEndian32(54) +
         littleEndian32(40) + littleEndian32(static_cast<std::uint32_t>(width)) +
         littleEndian32(static_cast<std::uint32_t>(height)) + littleEndian16(1) +
         littleEndian16(24) + littleEndian32(0) + littleEndian32(0) + littleEndian32(2835) +
         littleEndian32(2835) + littleEndian32(0) + littleEndian32(0) + std::string(16, '\0');
}

// A 140-byte PCX: the 128-byte header of an 8-bit, 3-plane image of
// width x height pixels, and a few runs of data.
inline std::string pcxHeader(int width, int height) {
  using hostile_detail::littleEndian16;
  std::string header = std::string("\x0a\x05\x01\x08", 4) + littleEndian16(0) + littleEndian16(0) +
                       littleEndian16(static_cast<unsigned>(width - 1)) +
                       littleEndian16(static_cast<unsigned>(height - 1)) + littleEndian16(72) +
                       littleEndian16(72) + std::string(48, '\0') + std::string("\x00\x03", 2) +
                       littleEndian16(static_cast<unsigned>(width)) + littleEndian16(1);
  header.resize(128, '\0');
  std::string data;
  for (int run = 0; run < 6; ++run) data += "\xc1\x80";
  return header + data;
}

// A 50-byte IFF ILBM whose BMHD gives a width of 0: the toolkit's IFF
// decoder divides by zero.
inline std::string iffOfWidth0() {
  using namespace hostile_detail;
  const std::string bmhd = bigEndian16(0) + bigEndian16(10) + std::string(4, '\0') +
                           std::string("\x01\x00\x00\x00", 4) + bigEndian16(0) +
                           std::string("\x01\x01", 2) + bigEndian16(0) + bigEndian16(10);
  const std::string form =
      "ILBM" + chunk("BMHD", bmhd, true) + chunk("BODY", std::string(2, '\0'), true);
  return "FORM" + bigEndian32(static_cast<std::uint32_t>(form.size())) + form;
}

// An IFF ILBM of width × height pixels in `planes` bit planes, the chunks
// between its BMHD and its BODY (a colour map, a display mode) and the
// BODY's data, uncompressed.
inline std::string iffImage(int width, int height, int planes, const std::string& between,
                            const std::string& body, const std::string& after = "") {
  using namespace hostile_detail;
  const std::string bmhd = bigEndian16(static_cast<unsigned>(width)) +
                           bigEndian16(static_cast<unsigned>(height)) + std::string(4, '\0') +
                           std::string(1, static_cast<char>(planes)) + std::string(3, '\0') +
                           bigEndian16(0) + std::string("\x01\x01", 2) +
                           bigEndian16(static_cast<unsigned>(width)) +
                           bigEndian16(static_cast<unsigned>(height));
  const std::string form = "ILBM" + chunk("BMHD", bmhd, true) + between +
                           chunk("BODY", body, true) + after;
  return "FORM" + bigEndian32(static_cast<std::uint32_t>(form.size())) + form;
}

// An IFF colour map of `entries` colours.
inline std::string iffColourMap(int entries) {
  return hostile_detail::chunk("CMAP", std::string(3 * static_cast<std::size_t>(entries), '\x40'),
                               true);
}

// An IFF display mode chunk of a HAM image.
inline std::string iffHamMode() {
  return hostile_detail::chunk("CAMG", hostile_detail::bigEndian32(0x800), true);
}

// A 4 × 2 IFF of `planes` bit planes with the given chunks, and data for them.
inline std::string iffOfPlanes(int planes, const std::string& between,
                               const std::string& after = "") {
  return iffImage(4, 2, planes, between, std::string(static_cast<std::size_t>(2 * 2 * planes), 'U'),
                  after);
}

// An XBM whose header claims a height of 99 999 999 999 rows: gdk-pixbuf's
// XBM loader allocates gigabytes before it tells the size.
inline std::string xbmOfHugeHeight() {
  return "#define map_width 8\n#define map_height 99999999999\n"
         "static char map_bits[] = {\n0x00,0x00};\n";
}

// The header, colours and first row of a transparent XPM of side × side
// pixels: gdk-pixbuf's XPM loader allocates the pixels of the whole image
// before any size check can see them.
inline std::string xpmStart(int side) {
  const std::string sides = std::to_string(side);
  return "/* XPM */\nstatic char *map[] = {\n\"" + sides + " " + sides +
         " 2 1\",\n\"  c None\",\n\". c #808000\",\n\"" + std::string(side, '.') + "\",\n";
}

// An animated cursor of `frames` frames, each a 256 × 256 one-bit icon:
// gdk-pixbuf's loader decodes every frame, where the size check sees one.
inline std::string aniOfFrames(int frames) {
  using namespace hostile_detail;
  constexpr unsigned side = 256;
  const std::string bitmapHeader =
      littleEndian32(40) + littleEndian32(side) + littleEndian32(2 * side) + littleEndian16(1) +
      littleEndian16(1) + std::string(16, '\0') + littleEndian32(2) + littleEndian32(0);
  const std::string bitmap = bitmapHeader + std::string("\0\0\0\0\xff\xff\xff\0", 8) +
                             std::string(2 * side * side / 8, '\0');
  const std::string icon = littleEndian16(0) + littleEndian16(1) + littleEndian16(1) +
                           std::string("\0\0\x02\0", 4) + littleEndian16(1) +
                           littleEndian16(1) +
                           littleEndian32(static_cast<std::uint32_t>(bitmap.size())) +
                           littleEndian32(22) + bitmap;
  const auto count = static_cast<std::uint32_t>(frames);
  const std::string header = littleEndian32(36) + littleEndian32(count) + littleEndian32(count) +
                             std::string(16, '\0') + littleEndian32(1) + littleEndian32(1);
  std::string icons = "fram";
  for (int frame = 0; frame < frames; ++frame) icons += chunk("icon", icon, false);
  const std::string body = "ACON" + chunk("anih", header, false) + chunk("LIST", icons, false);
  return "RIFF" + littleEndian32(static_cast<std::uint32_t>(body.size())) + body;
}

// A 204-byte SVG whose turbulence filter has 2^31 - 1 octaves: its decode
// never ends.
inline std::string endlessSvg() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
      "<filter id=\"f\"><feTurbulence baseFrequency=\"0.01\" numOctaves=\"2147483647\"/>"
      "</filter><rect width=\"100\" height=\"100\" filter=\"url(#f)\"/></svg>";
}

// Ends a death test's child process: exit status 0 when its checks passed.
// The child's fixture is never destroyed, so its scratch directory goes here.
[[noreturn]] inline void endChild(const std::filesystem::path& scratch) {
  std::filesystem::remove_all(scratch);
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace korvane::testing
