#pragma once

#include <cstdint>

namespace korvane {

// What the decoder program sends back on its standard output: a header, and
// for an unreadable image the reason in reasonLength bytes of text. The
// pixels of a decoded image go to descriptor 3, a memory file that the
// window made and maps once the decoder has ended: rows of width × channels
// bytes each, without padding. Both ends are built together, so the header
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

  static constexpr std::uint32_t decodeReplyMagic = 0x4b564431;  // "KVD1"
};

// The decoder's arguments: the memory the window may use, in bytes, and the
// file's name (its type may be guessed from it); the file is its standard input.
inline constexpr const char* decoderProgramName = "korvane-decode";
inline constexpr int decodedPixelsFd = 3;

}  // namespace korvane
