#include "files/codec/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvane {
namespace {

TEST(Utf8, DecodesWellFormedCharactersOnly) {
  struct Case {
    std::string bytes;
    Utf8Character first;  // of the bytes
    bool valid;           // the whole bytes
  };
  const std::vector<Case> cases = {
      {"A", {0x41, 1}, true},
      {"\xC3\xA9x", {0xE9, 2}, true},
      {"\xE3\x80\x80", {0x3000, 3}, true},
      {"\xF0\x9F\x97\xBA", {0x1F5FA, 4}, true},
      {"\xF4\x8F\xBF\xBF", {0x10FFFF, 4}, true},
      {std::string("\0", 1), {0, 1}, true},
      {"", {0, 0}, true},
      {"\xA9", {0, 0}, false},              // a continuation byte alone
      {"\xC3", {0, 0}, false},              // cut short
      {"\xC3" "A", {0, 0}, false},          // not continued
      {"\xC0\xAF", {0, 0}, false},          // overlong
      {"\xE0\x80\xAF", {0, 0}, false},      // overlong
      {"\xF0\x80\x80\xAF", {0, 0}, false},  // overlong
      {"\xED\xA0\x80", {0, 0}, false},      // a surrogate
      {"\xF4\x90\x80\x80", {0, 0}, false},  // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", {0, 0}, false},
      {"\xFF", {0, 0}, false},
      {"ok\xC3\xA9\xC3", {'o', 1}, false},  // a fault at the end
  };
  for (const Case& c : cases) {
    const Utf8Character first = decodeUtf8(c.bytes, 0);
    EXPECT_EQ(first.codePoint, c.first.codePoint) << c.bytes;
    EXPECT_EQ(first.length, c.first.length) << c.bytes;
    EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes;
  }
}

}  // namespace
}  // namespace korvane
