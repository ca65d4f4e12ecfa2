/*
 * Splits UTF-8 text into lines and into words and takes off its first character, all as views into
 * the caller's text, so that text must outlive the results. spaceLength tests one byte for ASCII
 * white space and otherwise decodes one UTF-8 sequence through decodeUtf8; splitWords alternately
 * skips runs it accepts and gathers runs it rejects.
 */
#include "files/codec/text_lines.h"

#include <cstdint>

#include "files/codec/utf8.h"

namespace korvane {
namespace {

bool isSpaceSeparator(std::uint32_t c) {
  return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // The loop ends at the text's end, so a final line feed adds no empty line and empty text gives
  // no lines.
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
  const auto [codePoint, length] = decodeUtf8(text, at);
  // A malformed sequence gives length 0, so it counts as part of a word.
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

std::string_view firstCharacter(std::string_view text) {
  if (text.empty()) return text;
  std::size_t length = 1;
  // Continuation bytes are taken after any lead byte from 0xC0 up, to four bytes in all, without
  // checking the lead byte's announced length; any other first byte stands alone.
  if (static_cast<unsigned char>(text[0]) >= 0xC0)
    while (length < text.size() && length < 4 && isContinuationByte(text[length])) ++length;
  return text.substr(0, length);
}

std::string_view withoutFirstCharacter(std::string_view text) {
  return text.substr(firstCharacter(text).size());
}

}  // namespace korvane
