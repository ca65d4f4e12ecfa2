/*
 * Joins dialog file types into one wildcard string; for example {"Graph files (*.gph)", {"*.gph"}}
 * gives Graph files (*.gph)|*.gph.
 */
#include "files/codec/file_types.h"

namespace korvane {

std::string wildcardString(const std::vector<FileType>& types) {
  std::string out;
  for (const FileType& type : types) {
    // A bar goes only between entries, so an empty list gives an empty string.
    if (!out.empty()) out += '|';
    out += type.description;
    out += '|';
    for (std::size_t i = 0; i < type.patterns.size(); ++i) {
      if (i > 0) out += ';';
      out += type.patterns[i];
    }
  }
  return out;
}

}  // namespace korvane
