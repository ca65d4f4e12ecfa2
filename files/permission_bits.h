#pragma once

#include <sys/stat.h>

namespace korvane {

// Whether the permission bits of a file grant this process every access in
// `access` (a mix of R_OK, W_OK and X_OK). Only the class that applies is
// read: owner when the effective user owns the file, else group when the
// effective or a supplementary group matches, else other. Root gets no
// exception, so a file stays as protected as its bits say.
bool bitsGrant(const struct stat& file, int access);

}  // namespace korvane
