/*
 * Checks how text in the current locale is converted to UTF-8 and how the locale's character set
 * is named. Each test sets LC_CTYPE through a LocaleScope, which puts the old locale back when the
 * test ends. outcome() turns the result variant into one string, so a failure and a converted text
 * are compared the same way.
 */
#include "files/locale_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/files/locale_scope.h"

namespace korvane {
namespace {

using namespace std::string_literals;

// "line N: why" for a failure, the text otherwise.
std::string outcome(const std::variant<std::string, LineError>& converted) {
  if (const auto* error = std::get_if<LineError>(&converted))
    return "line " + std::to_string(error->line) + ": " + error->message;
  return std::get<std::string>(converted);
}

TEST(LocaleText, NamesTheCharacterSetAsUsersKnowIt) {
  const struct {
    const char* locale;
    const char* name;
  } cases[] = {{"C", "ASCII"}, {"POSIX", "ASCII"}, {"C.UTF-8", "UTF-8"}};
  for (const auto& c : cases) {
    const testing::LocaleScope scope(c.locale);
    // A locale the system lacks skips only its own case. The C and POSIX names must both come out
    // as ASCII.
    if (!scope.ok()) continue;
    EXPECT_EQ(localeCharsetName(), c.name) << c.locale;
  }
}

TEST(LocaleText, ANulByteIsReportedAsSuchWithItsLine) {
  const testing::LocaleScope utf8("C.UTF-8");
  if (!utf8.ok()) GTEST_SKIP() << "no C.UTF-8 locale";
  const struct {
    std::string bytes;
    std::size_t line;
  } cases[] = {
      {"\0"s, 1},
      {"header\nN1[label=\"a\0b\"]\n"s, 2},
      {"a\nb\nc\0\n"s, 3},
      {"a\n\xC3\xA9\n\0"s, 3},  // at the end, after valid text outside ASCII
  };
  for (const auto& c : cases)
    EXPECT_EQ(outcome(localeToUtf8(c.bytes)),
              "line " + std::to_string(c.line) + ": the line holds a NUL byte");
}

TEST(LocaleText, TextInvalidInTheCharacterSetNamesItsLineAndTheSet) {
  const testing::LocaleScope ascii("C");
  EXPECT_EQ(outcome(localeToUtf8("a\nb\nCaf\xC3\xA9\n")),
            "line 3: the text is not valid in the locale's character set (ASCII)");
}

}  // namespace
}  // namespace korvane
