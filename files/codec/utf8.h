#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvane {

// One character of UTF-8 text: its code point and its length in bytes.
struct Utf8Character {
  std::uint32_t codePoint;
  std::size_t length;
};

inline bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The character whose encoding starts `text` at `at`; length 0 when the bytes
// there are no well-formed UTF-8 (a stray or missing continuation byte, an
// overlong form, a surrogate or a value beyond U+10FFFF) or `at` is the end.
Utf8Character decodeUtf8(std::string_view text, std::size_t at);

// True when the whole text is well-formed UTF-8, the only text that a
// UTF-8 locale reads or writes.
bool isValidUtf8(std::string_view text);

}  // namespace korvane
