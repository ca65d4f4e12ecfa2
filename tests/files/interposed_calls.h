#pragma once

// Calls to the C library that the saving code makes, watched and steered by
// the tests. Each call passes on to the library's own unless a flag here
// says otherwise.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane::testing {

// While set, renames, links, fsyncs and syncfs calls are written down here,
// in order: a rename or a link by the new name, an fsync by the name of what
// it syncs and a syncfs by the folder of the file it was given.
extern std::vector<std::string>* loggedCalls;
// While set, an fsync of a directory fails as a broken disk would make it.
extern bool folderSyncFails;
// While set, an fsync of a regular file fails the same way.
extern bool fileSyncFails;
// While set, a file cannot be given another owner or group, as for a user
// outside the group.
extern bool chownRefused;
// While set, the file system has no fallocate, as some network file systems.
extern bool fallocateUnsupported;
// While set, a file cannot be made without a name (O_TMPFILE), as on vfat.
extern bool unnamedFilesUnsupported;
// While set, a rename that may not replace (RENAME_NOREPLACE) is refused
// as a file system built on the older FUSE library refuses it (EINVAL).
extern bool renameWithoutReplacingUnsupported;
// While not 0, every hard link fails with this errno, as on a file system
// without hard links (FAT through FUSE: EPERM; others ENOSYS, EOPNOTSUPP).
extern int linkError;
// While set, the first write to a save's temporary file writes half of its
// bytes and then stops the process (SIGSTOP), so that a test can kill it
// there.
extern bool stopInTemporaryWrite;
// While not empty, the first look at an entry of this name (lstat, stat,
// fstatat or an openat with O_PATH) stops the process (SIGSTOP) once made,
// so that a test can change what is there before the save goes on.
extern std::string stopAfterLookAt;
// While set, the first link made stops the process (SIGSTOP), so that a test
// can kill it once its new file has a name.
extern bool stopAfterLink;
// While set, the permission bits that a save's temporary file has when it is
// made and at each write to it are gathered here.
extern std::optional<mode_t>* temporaryModes;

}  // namespace korvane::testing
