#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/portal_graph.h"

namespace korvane {

// Why a graph file could not be loaded or saved. line is 0 when the failure
// is not about one line of the file.
struct GraphFileFailure {
  std::size_t line;
  std::string reason;  // UTF-8
};

// Reads the whole file in the locale's character set and builds its graph;
// nothing is built unless the whole file reads.
std::variant<PortalGraph, GraphFileFailure> loadGraphFile(const std::string& path);
// The same for a file's bytes already in hand.
std::variant<PortalGraph, GraphFileFailure> graphFromFileBytes(std::string_view bytes);

// The text that reports a failure: what went wrong with which file, the
// line when there is one, and why, e.g.
// "Cannot load the graph file "a.gph":\nline 3: <reason>." (UTF-8).
std::string failureText(const std::string& what, const std::string& path,
                        const GraphFileFailure& failure);

// Writes the graph's file in the locale's character set, replacing the file
// at path only when all of it is written.
std::optional<GraphFileFailure> saveGraphFile(const std::string& path, const PortalGraph& graph);

}  // namespace korvane
