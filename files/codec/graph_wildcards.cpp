/*
 * Builds the one graph file type once on first call and returns it by reference.
 */
#include "files/codec/graph_wildcards.h"

namespace korvane {

const std::vector<FileType>& graphWildcards() {
  static const std::vector<FileType> types = {{"Graph files (*.gph)", {"*.gph"}}};
  return types;
}

}  // namespace korvane
