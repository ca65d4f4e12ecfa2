#pragma once

#include <filesystem>
#include <variant>

#include "files/io_failure.h"
#include "files/save_target.h"

namespace korvane {

// The file that `path` names once every symbolic link on the way to it is
// followed, whether or not that file exists yet, as the folder that holds it
// (open) and its name there. The path is walked once, each folder looked at
// once (a run of folders without links in one call, else a name at a time),
// without following links, so what is found is what the save uses; a
// relative link is read from the folder that holds it. A link of /proc (a
// process's working folder or open folder, also by /dev/fd) is followed by
// the kernel to the folder it stands for, deleted or below a closed folder,
// never by its text; ".." after it is that folder's parent. Refused when
// the chain loops or cannot be read, when a folder on the way is missing,
// when the path or the last link's text ends in "/" but no folder is there,
// and at a link, at any part of the path, that another user may have put in
// a shared folder (see plantedEntryRefusal), which is not followed.
std::variant<SaveTarget, IoFailure> endOfLinkChain(const std::filesystem::path& path);

}  // namespace korvane
