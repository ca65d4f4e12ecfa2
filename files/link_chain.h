#pragma once

#include <filesystem>
#include <variant>

#include "files/io_failure.h"

namespace korvane {

// The folder that holds `file`: "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

// The file that `path` names once every symbolic link on the way to it is
// followed, whether or not that file exists yet; a relative link is read
// from the folder that holds it. Where links were followed, the folder part
// of the result is written without links when that folder exists. Refused
// when the chain loops or cannot be read, and at a link that another user
// may have put in a shared folder (see plantedEntryRefusal), which is not followed.
std::variant<std::filesystem::path, IoFailure> endOfLinkChain(const std::filesystem::path& path);

}  // namespace korvane
