#include "files/codec/graph_reader.h"

#include <algorithm>

#include "files/codec/dot_string.h"
#include "files/codec/number_syntax.h"
#include "files/codec/text_lines.h"
#include "files/codec/utf8.h"

namespace korvane {
namespace {

bool isNodeLine(std::string_view line) { return line.find('[') != std::string_view::npos; }

// Enough of a text to recognise it in a message, cut at a character boundary.
std::string excerpt(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  if (text.size() <= kLongest) return std::string(text);
  std::size_t cut = kLongest;
  while (cut > 0 && isContinuationByte(text[cut])) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

std::string quoted(std::string_view text) { return "\"" + excerpt(text) + "\""; }

std::string portalsText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " portal" : " portals");
}

// For every index of the line, where quoted text starting there ends: the
// closingQuote of each start at once, so that a line of many equals signs
// costs no more than its length.
std::vector<std::size_t> closingQuotes(std::string_view line) {
  std::vector<std::size_t> end(line.size() + 2, std::string_view::npos);
  for (std::size_t i = line.size(); i-- > 0;) {
    if (line[i] == '\\')
      end[i] = end[i + 2];
    else if (line[i] == '"')
      end[i] = i;
    else
      end[i] = end[i + 1];
  }
  return end;
}

// Every value of a node line, or what is wrong with it. The character right
// after an equals sign (in a written file the opening quote) is skipped
// whatever it is, but never in part: a character of several bytes there
// would leave half of it in the name or the position, so the line is
// refused. Values between the first and the last are neither, and a name
// holding "=é" puts such a character there in a file the program writes.
std::variant<std::vector<std::string_view>, std::string> valuesOf(std::string_view line) {
  std::vector<std::string_view> values;
  const std::size_t lastSign = line.rfind('=');
  if (lastSign == std::string_view::npos) return values;
  const std::vector<std::size_t> closing = closingQuotes(line);
  for (std::size_t i = 0; i <= lastSign; ++i) {
    if (line[i] != '=') continue;
    const auto valueAfter = [&](const std::string& what) {
      return "the value after equals sign " + std::to_string(values.size() + 1) + " " + what;
    };
    const std::string_view skipped = firstCharacter(line.substr(i + 1));
    const bool nameOrPosition = values.empty() || i == lastSign;
    if (skipped.size() > 1 && nameOrPosition)
      return valueAfter("starts with " + quoted(skipped) + " where a double quote belongs");
    const std::size_t start = i + 1 + skipped.size();
    const std::size_t end = closing[start];
    if (end == std::string_view::npos) return valueAfter("has no closing double quote");
    values.push_back(line.substr(start, end - start));
  }
  return values;
}

std::variant<Portal, std::string> portalOf(const std::vector<std::string_view>& values) {
  const std::string name = unescapeDotString(values.front());
  const std::string position = unescapeDotString(values.back());
  if (const std::optional<Vec> pos = readPosition(position)) return Portal{name, *pos};
  if (values.size() == 1) return "the node line has the label " + quoted(name) + " and no position";
  return "the position " + quoted(position) + " cannot be read";
}

std::variant<NodeId, std::string> nodeIdOf(std::string_view word, const char* role) {
  if (const std::optional<NodeId> id = readNodeId(withoutFirstCharacter(word))) return *id;
  return std::string("cannot read a portal number from the edge's ") + role + " " + quoted(word);
}

// Why a line holding "->" outside an edge line would lose a link, if it
// would: a name may hold "->", but only inside the closed quotes of a node line.
std::optional<std::string> strayArrow(std::string_view line) {
  if (hasArrowAfterOpenQuote(line))
    return std::string("\"->\" stands after a double quote that is never closed");
  if (!isNodeLine(line) && line.find("->") != std::string_view::npos)
    return std::string("\"->\" stands only inside double quotes, on a line that is no node line");
  return std::nullopt;
}

// The number of portals the file holds when every line reads.
std::size_t portalLineCount(const std::vector<std::string_view>& lines) {
  return std::count_if(lines.begin(), lines.end(), [](std::string_view line) {
    return isNodeLine(line) && line.find('=') != std::string_view::npos;
  });
}

std::optional<LineError> firstAbsentPortal(const std::vector<FileLink>& links, std::size_t count) {
  const auto absent = [&](NodeId id) { return id < 1 || static_cast<std::size_t>(id) > count; };
  for (const FileLink& l : links) {
    const std::string* text = absent(l.link.source)   ? &l.sourceText
                              : absent(l.link.target) ? &l.targetText
                                                      : nullptr;
    if (text)
      return LineError{l.line, "the edge names portal " + excerpt(*text) + ", but the file holds " +
                                   portalsText(count)};
  }
  return std::nullopt;
}

std::optional<LineError> earliest(std::initializer_list<std::optional<LineError>> errors) {
  std::optional<LineError> first;
  for (const auto& e : errors)
    if (e && (!first || e->line < first->line)) first = e;
  return first;
}

}  // namespace

LinesRead<NodeValues> parseNodeAttrs(const std::vector<std::string_view>& lines) {
  LinesRead<NodeValues> read;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!isNodeLine(lines[i])) continue;
    auto values = valuesOf(lines[i]);
    if (auto* message = std::get_if<std::string>(&values)) {
      read.error = LineError{i + 1, std::move(*message)};
      break;
    }
    read.items.push_back({i + 1, std::move(std::get<std::vector<std::string_view>>(values))});
  }
  return read;
}

LinesRead<Portal> zipNodeLabels(const std::vector<NodeValues>& nodes) {
  LinesRead<Portal> read;
  for (const NodeValues& node : nodes) {
    if (node.values.empty()) continue;
    auto portal = portalOf(node.values);
    if (auto* message = std::get_if<std::string>(&portal)) {
      read.error = LineError{node.line, std::move(*message)};
      break;
    }
    read.items.push_back(std::move(std::get<Portal>(portal)));
  }
  return read;
}

LinesRead<FileLink> parseEdgeLines(const std::vector<std::string_view>& lines) {
  LinesRead<FileLink> read;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!hasArrowOutsideQuotes(lines[i])) {
      if (auto message = strayArrow(lines[i])) {
        read.error = LineError{i + 1, std::move(*message)};
        return read;
      }
      continue;
    }
    // The line holds "->", so it has at least one word.
    const std::vector<std::string_view> words = splitWords(lines[i]);
    const auto source = nodeIdOf(words.front(), "source");
    const auto target = nodeIdOf(words.back(), "target");
    for (const auto* id : {&source, &target}) {
      if (const auto* message = std::get_if<std::string>(id)) {
        read.error = LineError{i + 1, *message};
        return read;
      }
    }
    read.items.push_back({i + 1,
                          Link{std::get<NodeId>(source), std::get<NodeId>(target)},
                          std::string(withoutFirstCharacter(words.front())),
                          std::string(withoutFirstCharacter(words.back()))});
  }
  return read;
}

ReadResult readGraphFile(std::string_view text) {
  const std::vector<std::string_view> lines = splitLines(text);
  const LinesRead<NodeValues> nodes = parseNodeAttrs(lines);
  const LinesRead<Portal> portals = zipNodeLabels(nodes.items);
  const LinesRead<FileLink> links = parseEdgeLines(lines);
  // Each pass stops at its first failure, so every failure it did not reach
  // lies after one that is reported: the earliest of them is the file's first.
  const std::optional<LineError> error =
      earliest({nodes.error, portals.error, links.error,
                firstAbsentPortal(links.items, portalLineCount(lines))});
  if (error) return *error;

  std::vector<Link> fileLinks;
  fileLinks.reserve(links.items.size());
  for (const FileLink& l : links.items) fileLinks.push_back(l.link);
  return insertLinks(insertPortals(emptyGraph(), portals.items), fileLinks);
}

}  // namespace korvane
