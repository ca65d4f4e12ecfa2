#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace korvane {

// The text split at line feeds. A last line without a line feed is a line; a
// line feed at the very end starts none. A carriage return stays in its line.
std::vector<std::string_view> splitLines(std::string_view text);

// The length of the white space that starts `text` at `at`, 0 when none:
// space, tab, line feed, vertical tab, form feed, carriage return, and the
// Unicode space separators (no-break space, U+1680, U+2000..U+200A, U+202F,
// U+205F, U+3000) in UTF-8.
std::size_t spaceLength(std::string_view text, std::size_t at);

// The text split at runs of white space; leading and trailing white space dropped.
std::vector<std::string_view> splitWords(std::string_view text);

// The first character of the text (one UTF-8 sequence); empty for empty text.
std::string_view firstCharacter(std::string_view text);

// The text without its first character.
std::string_view withoutFirstCharacter(std::string_view text);

}  // namespace korvane
