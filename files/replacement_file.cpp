#include "files/replacement_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "files/extended_attributes.h"
#include "files/in_place_write.h"
#include "files/posix_io.h"

namespace korvane {
namespace {

// A new, empty file in a folder, which takes a name there once complete.
// Where the file system allows, it has no name of its own until then, so
// that a process killed while writing it leaves nothing behind; elsewhere
// it has a hidden name that no other file has, removed again when this goes
// out of scope, unless it took another name.
class NewFile {
 public:
  NewFile(const SaveTarget& target, mode_t mode)
      : folder_(target.folder.get()), fd_(create(mode)) {}
  ~NewFile() { discard(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  bool made() const { return fd_.get() >= 0; }
  int fd() const { return fd_.get(); }
  // Gives the file the name `name`, where nothing may be; errno says why not.
  bool takeFreeName(const std::string& name) {
    if (hidden_.empty())
      return ::linkat(AT_FDCWD, procPath(fd()).c_str(), folder_, name.c_str(),
                      AT_SYMLINK_FOLLOW) == 0;
    if (::renameat2(folder_, hidden_.c_str(), folder_, name.c_str(), RENAME_NOREPLACE) == 0) {
      hidden_.clear();
      return true;
    }
    // Some file systems (NFS) cannot rename without replacing; a second name
    // is made without replacing too, and the hidden one goes when discarded.
    return errno == EINVAL &&
           ::linkat(folder_, hidden_.c_str(), folder_, name.c_str(), 0) == 0;
  }
  // Gives the file a hidden name, so that it can take another's place.
  bool giveHiddenName() {
    if (!hidden_.empty()) return true;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = randomName();
      const int linked = ::linkat(AT_FDCWD, procPath(fd()).c_str(), folder_, name.c_str(),
                                  AT_SYMLINK_FOLLOW);
      if (linked == 0) {
        hidden_ = name;
        return true;
      }
      if (errno != EEXIST) return false;
    }
    return false;
  }
  bool replace(const std::string& name) {
    if (::renameat(folder_, hidden_.c_str(), folder_, name.c_str()) != 0) return false;
    hidden_.clear();
    return true;
  }
  void discard() {
    if (!hidden_.empty()) ::unlinkat(folder_, hidden_.c_str(), 0);
    hidden_.clear();
  }

 private:
  // The name is short and of fixed length, so it fits beside a file of any valid name.
  static std::string randomName() {
    static constexpr std::string_view letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
    std::string name = ".korvane-";
    for (int i = 0; i < 6; ++i) name += letters[letter(random)];
    return name;
  }
  static std::string procPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

  // The errno of a failure is that of the named way, as it always was.
  int create(mode_t mode) {
    // Only through /proc can an unnamed file be given a name later.
    Descriptor unnamed(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (unnamed.get() >= 0 && ::access(procPath(unnamed.get()).c_str(), F_OK) == 0)
      return unnamed.release();
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = randomName();
      const int fd = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (fd >= 0) hidden_ = name;
      if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
  }

  int folder_;
  std::string hidden_;  // empty while unnamed, and once removed or renamed
  Descriptor fd_;
};

// Makes the new name last through a crash. The name is given by then, and
// so is the save, whatever this achieves.
void syncFolder(const SaveTarget& target, int namedFd) {
  const Descriptor folder(::openat(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0 && ::fsync(folder.get()) == 0) return;
  // A folder that may be written but not read cannot be opened; the whole
  // file system holding it can still be synced.
  ::syncfs(namedFd);
}

// The mode of any new file, before the umask or the folder's default ACL.
constexpr mode_t newFileMode = 0666;

IoFailure cannotCreate(const SaveTarget& target, int error = errno) {
  return systemFailure("cannot create a file in " + target.shownFolderText(), error);
}

// Whether a file system that gave `error` for a second name can name a file
// only as it makes it, as FAT through FUSE: no rename that keeps what is
// there, no hard links.
bool namesOnlyByCreating(int error) {
  return error == EPERM || error == ENOSYS || error == EOPNOTSUPP;
}

// Makes the new file at its name itself, never over anything that appeared
// there meanwhile, nor through a link. A kill while it writes leaves the
// file short there; a failure takes it away again.
std::optional<IoFailure> writeAtItsName(const SaveTarget& target, std::string_view bytes) {
  Descriptor fd(::openat(target.folder.get(), target.name.c_str(),
                         O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                         newFileMode));
  if (fd.get() < 0) {
    if (errno == EEXIST) return target.changedDuringSave();
    return cannotCreate(target);
  }
  if (writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0) {
    syncFolder(target, fd.get());
    return std::nullopt;
  }
  const IoFailure failure = systemFailure("cannot write the file");
  struct stat made, named;
  if (::fstat(fd.get(), &made) == 0 &&
      ::fstatat(target.folder.get(), target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      sameFile(made, named))
    ::unlinkat(target.folder.get(), target.name.c_str(), 0);
  return failure;
}

bool hasMode(int fd, mode_t mode) {
  struct stat file;
  return ::fstat(fd, &file) == 0 && (file.st_mode & 07777) == (mode & 07777);
}

bool hasOwners(int fd, const struct stat& model) {
  struct stat file;
  return ::fstat(fd, &file) == 0 && file.st_uid == model.st_uid && file.st_gid == model.st_gid;
}

}  // namespace

std::optional<IoFailure> writeNewFile(const SaveTarget& target, std::string_view bytes) {
  NewFile file(target, newFileMode);
  if (!file.made()) return cannotCreate(target);
  if (!writeAll(file.fd(), bytes) || ::fsync(file.fd()) != 0)
    return systemFailure("cannot write the file");
  if (!file.takeFreeName(target.name)) {
    if (errno == EEXIST) return target.changedDuringSave();
    if (!namesOnlyByCreating(errno)) return cannotCreate(target);
    file.discard();
    return writeAtItsName(target, bytes);
  }
  syncFolder(target, file.fd());
  return std::nullopt;
}

std::optional<IoFailure> replaceThroughNewFile(const SaveTarget& target, std::string_view bytes) {
  const struct stat& old = *target.file;
  // Another user who opened it before the last write would read the new bytes.
  NewFile file(target, 0600);
  const auto inPlace = [&] {
    file.discard();
    return rewriteInPlace(target, bytes);
  };
  // A folder made immutable or out of inodes.
  if (!file.made()) return inPlace();
  // A file system without owners or modes (FAT through FUSE) refuses to
  // give even those that every file has there.
  if (!hasOwners(file.fd(), old) && ::fchown(file.fd(), old.st_uid, old.st_gid) != 0)
    return inPlace();
  if (!writeAll(file.fd(), bytes)) return systemFailure("cannot write the file");
  // Access and set-ID bits only now: others may open the file once it has
  // them, and a write by anyone but root clears the set-ID bits. The ACL
  // goes first, as setting it changes the mode's group bits.
  if (!copyExtendedAttributes(target.shownFile(), file.fd())) return inPlace();
  if (!hasMode(file.fd(), old.st_mode) && ::fchmod(file.fd(), old.st_mode & 07777) != 0)
    return systemFailure("cannot keep the file's permissions");
  // The kernel keeps the set-group-ID bit only for a member of the group.
  if (!hasMode(file.fd(), old.st_mode)) return inPlace();
  if (::fsync(file.fd()) != 0) return systemFailure("cannot write the file");
  if (!file.giveHiddenName()) return inPlace();
  if (!target.stillHolds()) return target.changedDuringSave();
  // A file that is a mount point cannot be renamed over.
  if (!file.replace(target.name)) return inPlace();
  syncFolder(target, file.fd());
  return std::nullopt;
}

}  // namespace korvane
