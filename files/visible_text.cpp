/*
 * Copies bytes front to back: each well-formed UTF-8 sequence whole, and each other byte as "\x"
 * plus two hex digits.
 */
#include "files/visible_text.h"

#include <cstddef>

#include "files/codec/utf8.h"

namespace korvane {

std::string visibleUtf8(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    if (const std::size_t length = decodeUtf8(bytes, 0).length) {
      out += bytes.substr(0, length);
      bytes.remove_prefix(length);
      continue;
    }
    // Only this byte is escaped; decoding resumes at the one after it.
    const auto byte = static_cast<unsigned char>(bytes.front());
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
    bytes.remove_prefix(1);
  }
  return out;
}

}  // namespace korvane
