#pragma once

#include <filesystem>

namespace korvane {

// Gives the file open at `fd` exactly the extended attributes of the file at
// `model`, its access ACL (system.posix_acl_access) among them: every one of
// them, with the same value, and no other, such as an ACL inherited from the
// folder. False when that cannot be done: an attribute that this process may
// not read or set, or a file system that keeps none.
bool copyExtendedAttributes(const std::filesystem::path& model, int fd);

}  // namespace korvane
