#pragma once

#include <optional>
#include <string_view>

#include "files/io_failure.h"
#include "files/save_target.h"

namespace korvane {

// Both ways below write into a file without a name where the file system
// allows it (O_TMPFILE), so that a process killed while writing leaves
// nothing behind. Neither puts anything at the target's name unless the
// name still holds what was found there; otherwise nothing is written.

// Makes `bytes` the contents of `target`, where nothing was found, through a
// new file that then takes its name, never replacing anything that appeared
// there meanwhile. The file gets the mode and ACL of any new file in that
// folder (the umask, or the folder's default ACL). On a file system that
// can give a file its name neither by a rename that replaces nothing nor by
// a second name (FAT through FUSE), the file is made at its name instead
// and written there, so that only there a killed save can leave it short.
std::optional<IoFailure> writeNewFile(const SaveTarget& target, std::string_view bytes);

// Makes `bytes` the contents of the file found at `target` through a new
// file beside it that then takes its place in one step, so that a write
// failing half-way leaves the old file as it was. The new file is private to
// its owner until its last byte is written; then it gets the old one's
// owner, group, ACL, extended attributes and mode. Where it cannot have them
// all, or cannot be made or take the old one's place, the old file is
// rewritten in place instead (see rewriteInPlace). The new file gets a
// hidden name only just before it takes the old one's place. Once it has,
// the save is done, and nothing after that is reported.
std::optional<IoFailure> replaceThroughNewFile(const SaveTarget& target, std::string_view bytes);

}  // namespace korvane
