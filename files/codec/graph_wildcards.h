#pragma once

#include <vector>

#include "files/codec/file_types.h"

namespace korvane {

// The file types offered by the save and the open graph dialogs.
const std::vector<FileType>& graphWildcards();

}  // namespace korvane
