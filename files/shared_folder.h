#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "files/io_failure.h"

namespace korvane {

// Why a save may not use `entry`, a link or a file whose own status (not
// that of what a link points at) is `status`, when another user may have
// put it there: the folder that holds it is sticky and everyone may write in
// it, as /tmp, and the entry belongs neither to this process's user nor to
// the folder's owner. None otherwise. The kernel follows no such link and
// creates no file over such a file (protected_symlinks, protected_regular);
// a save holds to that always, also for root.
std::optional<IoFailure> plantedEntryRefusal(const std::filesystem::path& entry,
                                             const struct stat& status);

}  // namespace korvane
