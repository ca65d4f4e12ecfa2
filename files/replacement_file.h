#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "files/io_failure.h"

namespace korvane {

// Both ways below write into a file without a name where the file system
// allows it (O_TMPFILE), named only just before it takes the target's
// place, so that a process killed while writing leaves nothing behind.

// Makes `bytes` the contents of `target`, which does not exist yet, through
// a new file beside it that then takes its name. The file gets the mode and
// ACL of any new file in that folder (the umask, or the folder's default ACL).
std::optional<IoFailure> writeNewFile(const std::filesystem::path& target, std::string_view bytes);

// Makes `bytes` the contents of the existing file `target`, whose status is
// `old`, through a new file beside it that then takes its place in one step,
// so that a write failing half-way leaves the old file as it was. The new
// file is private to its owner until its last byte is written; then it gets
// the old one's owner, group, ACL, extended attributes and mode. Where it
// cannot have them all, or cannot be made or take the old one's place, the
// old file is rewritten in place instead. Once it has taken the old one's
// place the save is done, and nothing after that is reported.
std::optional<IoFailure> replaceThroughNewFile(const std::filesystem::path& target,
                                               std::string_view bytes, const struct stat& old);

}  // namespace korvane
