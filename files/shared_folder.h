#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "files/io_failure.h"
#include "files/save_target.h"

namespace korvane {

// Whether a folder with status `folder` is shared: sticky, and everyone may
// write in it, as /tmp.
bool isShared(const struct stat& folder);

// Why a save may not use the entry `name`, a link or a file whose own status
// (not that of what a link points at) is `status`, in the folder shown as
// `shownFolder` whose status is `folder`, when another user may have put it
// there: the folder is shared and the entry belongs neither to this
// process's user nor to the folder's owner. None otherwise. The kernel
// follows no such link and creates no file over such a file
// (protected_symlinks, protected_regular); a save holds to that always, also
// for root.
std::optional<IoFailure> plantedEntryRefusal(const std::filesystem::path& shownFolder,
                                             const std::string& name, const struct stat& status,
                                             const struct stat& folder);

// Why the file found at `target` may not be rewritten in place: it is in a
// shared folder and has other names, which another user may have made to a
// file of this user's, so that writing through them changes that file. None
// otherwise.
std::optional<IoFailure> plantedNamesRefusal(const SaveTarget& target);

}  // namespace korvane
