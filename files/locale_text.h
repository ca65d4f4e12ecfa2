#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "files/codec/graph_reader.h"

namespace korvane {

// Text files are in the character set of the locale the program took from
// the environment; inside, text is UTF-8. Both conversions go line by line
// (lines end at line feeds) so that a failure names its line.

// The bytes of a text file as UTF-8; or the first line that is no valid
// text in the locale's character set, or that holds a NUL byte: no text
// holds one, and a graph file holding one is no dot file.
std::variant<std::string, LineError> localeToUtf8(std::string_view bytes);

// UTF-8 text as bytes in the locale's character set; or the first line
// holding a character that the character set cannot represent.
std::variant<std::string, LineError> utf8ToLocale(std::string_view text);

// The name of the locale's character set as users know it, e.g. "UTF-8" or
// "ASCII" (which the C library calls "ANSI_X3.4-1968").
std::string localeCharsetName();

}  // namespace korvane
