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
// status is `status`; otherwise why not, as an errno value. Root is judged
// by the bits alone (bitsGrant); anyone else is answered by the kernel,
// which also reads ACLs and immutable flags.
int accessError(const std::filesystem::path& file, const struct stat& status, int access);

}  // namespace korvane
