#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace korvane {

// Whether the permission bits of a file grant this process every access in
// `access` (a mix of R_OK, W_OK and X_OK). Only the class that applies is
// read: owner when the effective user owns the file, else group when the
// effective or a supplementary group matches, else other. Root gets no
// exception, so a file stays as protected as its bits say.
bool bitsGrant(const struct stat& file, int access);

// 0 when this process may have every access in `access` to `file`, whose
// status is `status`; otherwise why not, as an errno value. The kernel
// answers first, reading ACLs, immutable flags and read-only file systems;
// root, whom it grants the rest, is then held to the bits (bitsGrant).
int accessError(const std::filesystem::path& file, const struct stat& status, int access);

}  // namespace korvane
