#include "files/visible_text.h"

#include <cstddef>

namespace korvane {
namespace {

// Unicode's well-formed UTF-8 byte sequences: by the lead byte, the length
// and the range of the second byte, which rules out overlong forms,
// surrogates and code points above U+10FFFF. Later bytes are 80..BF.
struct SequenceForm {
  unsigned char leadLow, leadHigh;
  std::size_t length;
  unsigned char secondLow, secondHigh;
};
constexpr SequenceForm kForms[] = {
    {0x00, 0x7F, 1, 0x00, 0x00}, {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

unsigned char byteAt(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]);
}

// The length of the well-formed sequence that starts the text, 0 when none does.
std::size_t sequenceLength(std::string_view text) {
  const unsigned char lead = byteAt(text, 0);
  for (const SequenceForm& form : kForms) {
    if (lead < form.leadLow || lead > form.leadHigh) continue;
    if (form.length == 1) return 1;
    if (text.size() < form.length) return 0;
    if (byteAt(text, 1) < form.secondLow || byteAt(text, 1) > form.secondHigh) return 0;
    for (std::size_t i = 2; i < form.length; ++i)
      if (byteAt(text, i) < 0x80 || byteAt(text, i) > 0xBF) return 0;
    return form.length;
  }
  return 0;
}

}  // namespace

std::string visibleUtf8(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    if (const std::size_t length = sequenceLength(bytes)) {
      out += bytes.substr(0, length);
      bytes.remove_prefix(length);
      continue;
    }
    const unsigned char byte = byteAt(bytes, 0);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
    bytes.remove_prefix(1);
  }
  return out;
}

}  // namespace korvane
