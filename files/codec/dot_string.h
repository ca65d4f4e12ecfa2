#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane {

// A name as the text between the quotes of a dot string: a double quote and
// a backslash get a backslash in front, a line feed becomes "\n" so that a
// name never ends its line. Every other byte is written as it is.
std::string escapeDotString(std::string_view text);

// The reverse of escapeDotString. Any other backslash pair stays as written,
// as dot keeps it.
std::string unescapeDotString(std::string_view escaped);

// The index of the double quote that ends quoted text starting at `start`:
// the first one not taken by a backslash; npos when there is none.
std::size_t closingQuote(std::string_view line, std::size_t start);

// Where `text` first stands outside double-quoted text, or where quoted text
// opens that nothing closes, whichever comes first; npos for neither.
std::size_t findOutsideQuotes(std::string_view line, std::string_view text);

// True when "->" stands in the line outside double-quoted text, so that a
// name holding "->" does not make its node line an edge line.
bool hasArrowOutsideQuotes(std::string_view line);

// True when "->" stands after a double quote that nothing closes, where it is
// neither a link nor part of a name.
bool hasArrowAfterOpenQuote(std::string_view line);

}  // namespace korvane
