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

// Ends a death test's child process: exit status 0 when its checks passed.
// The child's fixture is never destroyed, so its scratch directory goes here.
[[noreturn]] inline void endChild(const std::filesystem::path& scratch) {
  std::filesystem::remove_all(scratch);
  std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace korvane::testing
