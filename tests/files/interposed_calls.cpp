/*
 * Replaces C library calls used when saving a file with functions of the same name. Each one
 * reaches the library's own version through dlsym with RTLD_NEXT and consults the korvane::testing
 * flags. Depending on those flags, a call can log what it touches, fail with a chosen errno, or
 * stop the process with SIGSTOP at a chosen point. Other calls go straight to the library. A
 * temporary file is recognised by fstat, either because it has no link or because its /proc name
 * starts with ".korvane-". Its permission bits are gathered on open and on every write.
 */
#include "tests/files/interposed_calls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <filesystem>

namespace korvane::testing {

// A null pointer turns logging off; otherwise the vector belongs to the test.
std::vector<std::string>* loggedCalls = nullptr;
bool folderSyncFails = false;
bool fileSyncFails = false;
bool chownRefused = false;
bool fallocateUnsupported = false;
bool stopInTemporaryWrite = false;
bool unnamedFilesUnsupported = false;
bool renameWithoutReplacingUnsupported = false;
// The errno to fail every linkat with; 0 lets links through.
int linkError = 0;
// Compared against the last component of each looked-up path. It is cleared on the first match, so
// the stop happens once.
std::string stopAfterLookAt;
bool stopAfterLink = false;
// Permission bits are ORed into the optional, so a bit seen at any point stays visible.
std::optional<mode_t>* temporaryModes = nullptr;

}  // namespace korvane::testing

namespace {

using namespace korvane::testing;

// Reads the /proc link of the descriptor. On error the error_code overload returns an empty path,
// whose empty filename matches no ".korvane-" prefix.
std::filesystem::path descriptorPath(int fd) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
}

// Each wrapper keeps the result in a function-local static, so dlsym runs once per function.
template <typename Function>
Function* real(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// A save's temporary file has a hidden name, or none at all (O_TMPFILE).
bool isTemporary(int fd, struct stat& file) {
  // st_nlink of 0 means an O_TMPFILE file not yet linked. The fstat also fills `file` for the
  // caller.
  return ::fstat(fd, &file) == 0 && S_ISREG(file.st_mode) &&
         (file.st_nlink == 0 || descriptorPath(fd).filename().string().starts_with(".korvane-"));
}

void noteTemporaryMode(int fd) {
  struct stat file;
  // value_or(0) starts the first collection at no bits. The 07777 mask keeps the permission,
  // setuid, setgid and sticky bits.
  if (temporaryModes && isTemporary(fd, file))
    *temporaryModes = temporaryModes->value_or(0) | (file.st_mode & 07777);
}

void log(const std::string& call, const std::filesystem::path& path) {
  if (loggedCalls) loggedCalls->push_back(call + " " + path.string());
}

// The path of `name` looked up from the folder open at `folder`.
std::filesystem::path pathAt(int folder, const char* name) {
  // With AT_FDCWD the name is logged as given, not resolved against the working folder.
  if (folder == AT_FDCWD || name[0] == '/') return name;
  return descriptorPath(folder) / name;
}

void afterLookAt(const char* path) {
  if (stopAfterLookAt.empty()) return;
  // The caller reads errno of the look itself.
  const int error = errno;
  // For example, with "plan.gph" set, a look at "/proc/self/cwd/plan.gph" stops the process.
  if (std::filesystem::path(path).filename() == stopAfterLookAt) {
    stopAfterLookAt.clear();
    ::raise(SIGSTOP);
  }
  errno = error;
}

// Whether a file to be made without a name is refused, as vfat refuses it.
bool refuseUnnamed(int flags) {
  // O_TMPFILE includes the O_DIRECTORY bit, so the whole mask must match; an ordinary directory
  // open is not refused.
  if (!unnamedFilesUnsupported || (flags & O_TMPFILE) != O_TMPFILE) return false;
  errno = EOPNOTSUPP;
  return true;
}

mode_t modeArgument(int flags, va_list rest) {
  // The variadic mode exists only for file-creating opens. Otherwise 0 is passed on.
  return flags & (O_CREAT | O_TMPFILE) ? va_arg(rest, mode_t) : 0;
}

}  // namespace

// The call is logged before any failure is injected. A directory follows folderSyncFails and a
// regular file follows fileSyncFails; other kinds always reach the real fsync.
extern "C" int fsync(int fd) {
  static const auto next = real<int(int)>("fsync");
  log("fsync", descriptorPath(fd));
  struct stat file;
  if (::fstat(fd, &file) == 0 &&
      (S_ISDIR(file.st_mode) ? folderSyncFails : fileSyncFails && S_ISREG(file.st_mode))) {
    errno = EIO;
    return -1;
  }
  return next(fd);
}

extern "C" int syncfs(int fd) noexcept {
  static const auto next = real<int(int)>("syncfs");
  // A file made without a name keeps showing as "#<inode> (deleted)" once named.
  log("syncfs", descriptorPath(fd).parent_path());
  return next(fd);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept {
  static const auto next = real<int(int, uid_t, gid_t)>("fchown");
  if (chownRefused) {
    errno = EPERM;
    return -1;
  }
  return next(fd, owner, group);
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
  static const auto next = real<int(int, int, off_t, off_t)>("fallocate");
  if (fallocateUnsupported) {
    errno = EOPNOTSUPP;
    return -1;
  }
  return next(fd, mode, offset, length);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static const auto next = real<int(const char*, const char*)>("rename");
  // The target is logged exactly as passed, not resolved.
  if (loggedCalls) loggedCalls->push_back("rename " + std::string(to));
  return next(from, to);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) noexcept {
  static const auto next = real<int(int, const char*, int, const char*)>("renameat");
  log("rename", pathAt(toFolder, to));
  return next(fromFolder, from, toFolder, to);
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
                         unsigned flags) noexcept {
  static const auto next = real<int(int, const char*, int, const char*, unsigned)>("renameat2");
  // The call is logged even when it is then refused.
  log("rename", pathAt(toFolder, to));
  if (renameWithoutReplacingUnsupported && (flags & RENAME_NOREPLACE)) {
    errno = EINVAL;
    return -1;
  }
  return next(fromFolder, from, toFolder, to, flags);
}

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to,
                      int flags) noexcept {
  static const auto next = real<int(int, const char*, int, const char*, int)>("linkat");
  // The link is logged before linkError is applied, so refused links appear in the log too.
  log("link", pathAt(toFolder, to));
  if (linkError != 0) {
    errno = linkError;
    return -1;
  }
  const int linked = next(fromFolder, from, toFolder, to, flags);
  // The stop happens only after a link that succeeded, and only once.
  if (linked == 0 && stopAfterLink) {
    stopAfterLink = false;
    ::raise(SIGSTOP);
  }
  return linked;
}

extern "C" int lstat(const char* path, struct stat* status) noexcept {
  static const auto next = real<int(const char*, struct stat*)>("lstat");
  // The real result is taken before the possible stop, so the saver sees what the look found even
  // if the test changes the entry meanwhile.
  const int result = next(path, status);
  afterLookAt(path);
  return result;
}

extern "C" int stat(const char* path, struct stat* status) noexcept {
  static const auto next = real<int(const char*, struct stat*)>("stat");
  const int result = next(path, status);
  afterLookAt(path);
  return result;
}

extern "C" int fstatat(int folder, const char* path, struct stat* status, int flags) noexcept {
  static const auto next = real<int(int, const char*, struct stat*, int)>("fstatat");
  const int result = next(folder, path, status, flags);
  afterLookAt(path);
  return result;
}

extern "C" int open(const char* path, int flags, ...) {
  static const auto next = real<int(const char*, int, ...)>("open");
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeArgument(flags, rest);
  va_end(rest);
  if (refuseUnnamed(flags)) return -1;
  const int fd = next(path, flags, mode);
  if (fd >= 0) noteTemporaryMode(fd);
  return fd;
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
  static const auto next = real<int(int, const char*, int, ...)>("openat");
  va_list rest;
  va_start(rest, flags);
  const mode_t mode = modeArgument(flags, rest);
  va_end(rest);
  if (refuseUnnamed(flags)) return -1;
  const int fd = next(folder, path, flags, mode);
  if (fd >= 0) noteTemporaryMode(fd);
  // An O_PATH open counts as a look, like lstat and stat.
  if (flags & O_PATH) afterLookAt(path);
  return fd;
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto next = real<ssize_t(int, const void*, size_t)>("write");
  // The mode is gathered on every write. noteTemporaryMode ignores descriptors that are not
  // temporary.
  noteTemporaryMode(fd);
  struct stat file;
  // With a count below 2, half would be 0 bytes, so such writes pass through untouched.
  if (!stopInTemporaryWrite || count < 2 || !isTemporary(fd, file)) return next(fd, bytes, count);
  stopInTemporaryWrite = false;
  // For example, a 9-byte write puts 4 bytes on disk. A process that is later continued sees a
  // short write of 4.
  const ssize_t written = next(fd, bytes, count / 2);
  ::raise(SIGSTOP);
  return written;
}
