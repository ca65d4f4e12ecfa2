#include "files/codec/utf8.h"

namespace korvane {
namespace {

// The length a lead byte announces, and the bits of the code point it holds.
std::pair<std::size_t, std::uint32_t> leadByte(unsigned char byte) {
  if (byte < 0x80) return {1, byte};
  if ((byte & 0xE0) == 0xC0) return {2, byte & 0x1Fu};
  if ((byte & 0xF0) == 0xE0) return {3, byte & 0x0Fu};
  if ((byte & 0xF8) == 0xF0) return {4, byte & 0x07u};
  return {0, 0};
}

// The smallest code point of each length: anything less is an overlong form.
constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};

}  // namespace

Utf8Character decodeUtf8(std::string_view text, std::size_t at) {
  if (at >= text.size()) return {0, 0};
  auto [length, codePoint] = leadByte(static_cast<unsigned char>(text[at]));
  if (length == 0 || length > text.size() - at) return {0, 0};
  for (std::size_t i = 1; i < length; ++i) {
    if (!isContinuationByte(text[at + i])) return {0, 0};
    codePoint = codePoint << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (codePoint < kShortest[length] || surrogate || codePoint > 0x10FFFF) return {0, 0};
  return {codePoint, length};
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = decodeUtf8(text, at).length;
    if (length == 0) return false;
    at += length;
  }
  return true;
}

}  // namespace korvane
