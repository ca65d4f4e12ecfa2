/*
 * Escapes and unescapes the text of dot quoted strings, and scans a line while skipping quoted
 * spans so that "->" inside a name is not taken for a link. closingQuote treats a backslash as
 * taking the next character, so an escaped quote never ends a span. findOutsideQuotes jumps over
 * each closed span and reports either a match or an unclosed quote. The two arrow tests tell those
 * results apart by the character at the returned index.
 */
#include "files/codec/dot_string.h"

namespace korvane {

std::string escapeDotString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      // For example, a"b is written as a\"b.
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string unescapeDotString(std::string_view escaped) {
  std::string out;
  out.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    // A backslash that is the last character has nothing to pair with, so it is kept as it is.
    if (c != '\\' || i + 1 == escaped.size()) {
      out += c;
      continue;
    }
    const char next = escaped[++i];
    if (next == '"' || next == '\\') {
      out += next;
    } else if (next == 'n') {
      out += '\n';
    } else {
      out += c;
      out += next;
    }
  }
  return out;
}

std::size_t closingQuote(std::string_view line, std::size_t start) {
  for (std::size_t i = start; i < line.size(); ++i) {
    // The backslash and the character after it are skipped together: in the line a\"b" searched
    // from 0, the quote at 2 is skipped and 4 is returned.
    if (line[i] == '\\')
      ++i;
    else if (line[i] == '"')
      return i;
  }
  return std::string_view::npos;
}

std::size_t findOutsideQuotes(std::string_view line, std::string_view text) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      const std::size_t end = closingQuote(line, i + 1);
      // An unclosed quote returns the quote's own index, so the caller sees a '"' there and not a
      // match.
      if (end == std::string_view::npos) return i;
      i = end;
    } else if (line.compare(i, text.size(), text) == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

bool hasArrowOutsideQuotes(std::string_view line) {
  const std::size_t at = findOutsideQuotes(line, "->");
  // The character at the index separates a real arrow from an unclosed quote.
  return at != std::string_view::npos && line[at] == '-';
}

bool hasArrowAfterOpenQuote(std::string_view line) {
  const std::size_t at = findOutsideQuotes(line, "->");
  // An arrow after the unclosed quote is the case this test reports.
  return at != std::string_view::npos && line[at] == '"' &&
         line.find("->", at + 1) != std::string_view::npos;
}

}  // namespace korvane
