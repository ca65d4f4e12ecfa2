#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace korvane {

// The folder that holds `entry` (whose status is `status`) when another user
// may have put the entry there: the folder is sticky and everyone may write
// in it, as /tmp, and the entry belongs neither to this process's user nor to
// the folder's owner. The kernel follows no such link and creates no file
// over such a file (protected_symlinks, protected_regular); a save holds to
// that always, also for root.
std::optional<std::filesystem::path> plantedIn(const std::filesystem::path& entry,
                                     const struct stat& status);

}  // namespace korvane
