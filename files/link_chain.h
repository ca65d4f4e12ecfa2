#pragma once

#include <filesystem>
#include <system_error>

namespace korvane {

// The folder that holds `file`: "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

// The file that `path` names once every symbolic link on the way to it is
// followed, whether or not that file exists yet; a relative link is read
// from the folder that holds it. Where links were followed, the folder part
// of the result is written without links when that folder exists. `error`
// is set, and the result empty, when the chain loops or cannot be read.
std::filesystem::path endOfLinkChain(const std::filesystem::path& path, std::error_code& error);

}  // namespace korvane
