#include "files/graph_file.h"

#include "files/codec/dot_string.h"
#include "files/codec/graph_reader.h"
#include "files/codec/graph_writer.h"
#include "files/locale_text.h"
#include "files/text_file.h"

namespace korvane {
namespace {

GraphFileFailure failureOf(const LineError& error) { return {error.line, error.message}; }

// The first portal whose name the locale's character set cannot hold.
std::optional<GraphFileFailure> unwritableName(const PortalGraph& graph) {
  for (const auto& [id, portal] : labelledNodes(graph))
    if (std::holds_alternative<LineError>(utf8ToLocale(portal.name)))
      return GraphFileFailure{0, "the name of portal " + std::to_string(id) + ", \"" + portal.name +
                                     "\", cannot be written in the locale's character set (" +
                                     localeCharsetName() + ")"};
  return std::nullopt;
}

// A file whose lines end in carriage returns alone reads as one line; that
// is said as such instead of what the reader would make of the one line. A
// carriage return inside quotes may belong to a name and does not count.
bool endsLinesInCarriageReturns(std::string_view text) {
  if (text.find('\n') != std::string_view::npos) return false;
  const std::size_t at = findOutsideQuotes(text, "\r");
  return at != std::string_view::npos && text[at] == '\r';
}

}  // namespace

std::variant<PortalGraph, GraphFileFailure> loadGraphFile(const std::string& path) {
  const auto bytes = readWholeFile(path);
  if (const auto* failure = std::get_if<IoFailure>(&bytes)) return GraphFileFailure{0, failure->reason};
  return graphFromFileBytes(std::get<std::string>(bytes));
}

std::variant<PortalGraph, GraphFileFailure> graphFromFileBytes(std::string_view bytes) {
  const auto text = localeToUtf8(bytes);
  if (const auto* error = std::get_if<LineError>(&text)) return failureOf(*error);
  if (endsLinesInCarriageReturns(std::get<std::string>(text)))
    return GraphFileFailure{0, "the lines end in carriage returns alone, not in line feeds"};
  ReadResult read = readGraphFile(std::get<std::string>(text));
  if (const auto* error = std::get_if<LineError>(&read)) return failureOf(*error);
  return std::get<PortalGraph>(std::move(read));
}

std::string failureText(const std::string& what, const std::string& path,
                        const GraphFileFailure& failure) {
  std::string text = what + " \"" + path + "\":\n";
  if (failure.line > 0) text += "line " + std::to_string(failure.line) + ": ";
  return text + failure.reason + ".";
}

std::optional<GraphFileFailure> saveGraphFile(const std::string& path, const PortalGraph& graph) {
  if (auto failure = unwritableName(graph)) return failure;
  const auto bytes = utf8ToLocale(graphToDot(graph));
  if (const auto* error = std::get_if<LineError>(&bytes)) return failureOf(*error);
  if (auto failure = replaceFileContents(path, std::get<std::string>(bytes)))
    return GraphFileFailure{0, failure->reason};
  return std::nullopt;
}

}  // namespace korvane
