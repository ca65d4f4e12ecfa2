#include "files/codec/text_lines.h"

#include <cstdint>

namespace korvane {
namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The code point of the UTF-8 sequence at `at` and its length; 0 length when
// the bytes there are no well-formed, shortest sequence of two or three bytes,
// the only lengths a space separator has.
std::pair<std::uint32_t, std::size_t> twoOrThreeByteSequence(std::string_view text,
                                                             std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  if ((byte(0) & 0xE0) == 0xC0 && byte(0) >= 0xC2 && left >= 2 && isContinuationByte(text[at + 1]))
    return {(byte(0) & 0x1Fu) << 6 | (byte(1) & 0x3Fu), 2};
  if ((byte(0) & 0xF0) == 0xE0 && left >= 3 && isContinuationByte(text[at + 1]) &&
      isContinuationByte(text[at + 2])) {
    const std::uint32_t c = (byte(0) & 0x0Fu) << 12 | (byte(1) & 0x3Fu) << 6 | (byte(2) & 0x3Fu);
    if (c >= 0x800) return {c, 3};
  }
  return {0, 0};
}

bool isSpaceSeparator(std::uint32_t c) {
  return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::size_t spaceLength(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const char c = text[at];
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  const auto [codePoint, length] = twoOrThreeByteSequence(text, at);
  return length > 0 && isSpaceSeparator(codePoint) ? length : 0;
}

std::vector<std::string_view> splitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    if (const std::size_t space = spaceLength(text, i)) {
      i += space;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && spaceLength(text, i) == 0) ++i;
    words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string_view withoutFirstCharacter(std::string_view text) {
  if (text.empty()) return text;
  std::size_t length = 1;
  if (static_cast<unsigned char>(text[0]) >= 0xC0)
    while (length < text.size() && length < 4 && isContinuationByte(text[length])) ++length;
  return text.substr(length);
}

}  // namespace korvane
