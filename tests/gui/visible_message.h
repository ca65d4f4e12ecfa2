#pragma once

#include <gtest/gtest.h>
#include <wx/strconv.h>
#include <wx/string.h>

#include <string>

namespace korvane::testing {

// A path as the file dialog gives it: the toolkit's conversion of the file
// name's bytes, which keeps those that are no valid UTF-8 as private-use
// characters.
inline wxString dialogPath(const std::string& bytes) {
  return wxString(bytes.c_str(), *wxConvFileName);
}

// A message box shows every character of the message: it is not empty and
// holds no private-use character (the toolkit's stand-in for a byte that is
// no valid text) and no replacement character.
inline ::testing::AssertionResult showsEveryCharacter(const wxString& message) {
  if (message.empty()) return ::testing::AssertionFailure() << "the message is empty";
  for (const wxUniChar c : message) {
    const auto code = c.GetValue();
    if ((code >= 0xE000 && code <= 0xF8FF) || code >= 0xF0000 || code == 0xFFFD)
      return ::testing::AssertionFailure()
             << "U+" << std::hex << code << " in \"" << message.utf8_string() << "\"";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace korvane::testing
