#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "files/io_failure.h"

namespace korvane {

// Makes `bytes` the contents of the regular file at `target` by writing
// through the file itself, so that it keeps its inode, owner, names, ACL and
// attributes. Nothing is written unless the file size limit allows the new
// length and room for all of it is reserved first, holes included, so that a
// full disk, a quota or the limit leave the file as it was (but on a file
// system that copies on write; see replaceFileContents). The owner gets back
// the set-ID bits that the write cleared.
std::optional<IoFailure> rewriteInPlace(const std::filesystem::path& target,
                                        std::string_view bytes);

}  // namespace korvane
