#pragma once

#include <cstdint>

namespace korvane {

// What the decoder program sends back on its standard output: a header, and
// for an unreadable image the reason in reasonLength bytes of text. The
// pixels of a decoded image, rows of width × channels bytes each without
// padding, go to descriptor 3, a memory file that the window made and maps
// once the decoder has ended; where a file size limit keeps them out of it,
// they follow the header instead. Both ends are built together, so the header
// is sent as it lies in memory.
enum class DecodeStatus : std::uint32_t {
  decoded = 1,
  // The reason follows.
  unreadable = 2,
  // The image is width × height pixels, more than the window may take.
  tooLarge = 3,
  // Decoding needed more memory than the decoder was allowed.
  outOfMemory = 4,
};

struct DecodeReply {
  std::uint32_t magic = decodeReplyMagic;
  DecodeStatus status = DecodeStatus::unreadable;
  std::int32_t width = 0;
  std::int32_t height = 0;
  // 3 (RGB) or 4 (RGB and alpha), one byte each.
  std::int32_t channels = 0;
  std::uint32_t reasonLength = 0;
  // 1: the pixels follow the header.
  std::uint32_t pixelsFollow = 0;

  static constexpr std::uint32_t decodeReplyMagic = 0x4b564431;  // "KVD1"
};

// The decoder's arguments: the memory the window may use, in bytes, and the
// file's name (its type may be guessed from it); the file is its standard input.
inline constexpr const char* decoderProgramName = "korvane-decode";
inline constexpr int decodedPixelsFd = 3;

}  // namespace korvane
