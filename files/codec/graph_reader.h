#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/portal_graph.h"

namespace korvane {

// Why a graph file cannot be read: the line (counted from 1) and what is wrong.
struct LineError {
  std::size_t line;
  std::string message;
  friend bool operator==(const LineError&, const LineError&) = default;
};

// What a pass over the lines read before its first failing line, and that failure.
template <class T>
struct LinesRead {
  std::vector<T> items;
  std::optional<LineError> error;
};

// The values of one node line: for each equals sign the quoted text after
// it, as written (escapes not yet read), viewing the file's text.
struct NodeValues {
  std::size_t line;
  std::vector<std::string_view> values;
};

// One edge line's link, with the identifier texts as written for messages.
struct FileLink {
  std::size_t line;
  Link link;
  std::string sourceText;
  std::string targetText;
};

// Node lines are the lines holding "["; their values, in file order.
LinesRead<NodeValues> parseNodeAttrs(const std::vector<std::string_view>& lines);

// One portal per node line with a value: the first value is the name, the
// last one the position.
LinesRead<Portal> zipNodeLabels(const std::vector<NodeValues>& nodes);

// Edge lines are the lines holding "->" outside quoted text; source and
// target are the first and the last word, each without its first character.
// Any other line holding "->" must be a node line with "->" inside a name.
LinesRead<FileLink> parseEdgeLines(const std::vector<std::string_view>& lines);

// The graph of a whole file: its portals numbered 1 to n in file order, then
// its links. The whole text is checked first; the first line that cannot be
// read gives the error, and then no graph.
using ReadResult = std::variant<PortalGraph, LineError>;
ReadResult readGraphFile(std::string_view text);

}  // namespace korvane
