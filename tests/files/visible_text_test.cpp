#include "files/visible_text.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane {
namespace {

TEST(VisibleText, ValidTextPassesUnchanged) {
  using namespace std::string_literals;
  const std::string cases[] = {
      "",
      "plain ASCII \\x41 with a backslash",
      "a NUL \0 and controls \t\r\n"s,
      "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x97\xBA",                // 2, 3 and 4 bytes
      "\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80",  // edges of each form
      "\xEF\xBF\xBF \xF0\x90\x80\x80 \xF4\x8F\xBF\xBF",
  };
  for (const std::string& text : cases) EXPECT_EQ(visibleUtf8(text), text);
}

TEST(VisibleText, EveryByteOutsideAWellFormedSequenceIsWrittenInHex) {
  const struct {
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"\xA9(1.0,2.0)", "\\xA9(1.0,2.0)"},        // the second half of a split "\xC3\xA9"
      {"bad\xA9.gph", "bad\\xA9.gph"},            // a Latin-1 byte in a file name
      {"\xC3", "\\xC3"},                          // cut off at the end
      {"\xE2\x82" "A", "\\xE2\\x82A"},            // cut off before a character
      {"\xC0\xAF \xC1\xBF", "\\xC0\\xAF \\xC1\\xBF"},  // overlong
      {"\xE0\x9F\xBF", "\\xE0\\x9F\\xBF"},        // overlong, 3 bytes
      {"\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF"},  // overlong, 4 bytes
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},        // a surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // above U+10FFFF
      {"\xF5\xFE\xFF", "\\xF5\\xFE\\xFF"},        // never in UTF-8
      {"\xE9t\xC3\xA9", "\\xE9t\xC3\xA9"},        // Latin-1 then UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(visibleUtf8(c.bytes), c.shown) << c.shown;
}

}  // namespace
}  // namespace korvane
