#pragma once

#include <string>
#include <vector>

namespace korvane {

// One entry of a file dialog's type list.
struct FileType {
  std::string description;
  std::vector<std::string> patterns;
};

// The dialog's wildcard string: "description|pat1;pat2" per entry, joined by "|".
std::string wildcardString(const std::vector<FileType>& types);

}  // namespace korvane
