#pragma once

#include <sys/stat.h>

#include <string>

namespace korvane {

// Whether the permission bits of a file grant this process every access in
// `access` (a mix of R_OK, W_OK and X_OK). Only the class that applies is
// read: owner when the effective user owns the file, else group when the
// effective or a supplementary group matches, else other. Root gets no
// exception, so a file stays as protected as its bits say.
bool bitsGrant(const struct stat& file, int access);

// 0 when this process may have every access in `access` to the entry `name`
// of the open folder `folder` (a link not followed; "." for the folder
// itself), whose status is `status`; otherwise why not, as an errno value.
// The kernel answers first, reading ACLs, immutable flags and read-only file
// systems; root, whom it grants the rest, is then held to the bits (bitsGrant).
int accessError(int folder, const std::string& name, const struct stat& status, int access);

}  // namespace korvane
