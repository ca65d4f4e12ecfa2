#pragma once

#include <optional>
#include <string_view>

#include "files/io_failure.h"
#include "files/save_target.h"

namespace korvane {

// Makes `bytes` the contents of the regular file found at `target` by
// writing through the file itself, so that it keeps its inode, owner, names, ACL and
// attributes. Nothing is written unless the file size limit allows the new
// length and room for all of it is reserved first, holes included, so that a
// full disk, a quota or the limit leave the file as it was (but on a file
// system that copies on write; see replaceFileContents). The owner gets back
// the set-ID bits that the write cleared. Nothing is written when the name
// no longer holds that file, or when the file is in a shared folder and has
// other names, which another user may have made.
std::optional<IoFailure> rewriteInPlace(const SaveTarget& target, std::string_view bytes);

}  // namespace korvane
