#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

#include "files/link_chain.h"
#include "files/permission_bits.h"

namespace korvane {
namespace {

namespace fs = std::filesystem;

IoFailure systemFailure(const std::string& what, int error = errno) {
  return {what + ": " + std::strerror(error)};
}

// Closes a descriptor when it goes out of scope, unless released.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A new, empty file in `dir` whose name no other file has; -1 when none can be made.
// The name is short and of fixed length, so it fits beside a file of any valid name.
int createUniqueFile(const fs::path& dir, fs::path& created) {
  static constexpr std::string_view letters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<std::size_t> letter(0, letters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = ".korvane-";
    for (int i = 0; i < 6; ++i) name += letters[letter(random)];
    created = dir / name;
    // 0666 before the umask: the mode a newly created file gets.
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// What a file that is not a regular file is, in the user's words.
std::string kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

IoFailure notRegular(mode_t mode) { return {"it is " + kindOf(mode) + ", not a regular file"}; }

// A socket cannot be opened at all; it is still named for what it is.
IoFailure openFailure(const std::string& path) {
  IoFailure failure = systemFailure("cannot open the file");
  struct stat status;
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    return notRegular(status.st_mode);
  return failure;
}

// Why `dir` cannot take a new file, judged by its bits as for any user.
std::optional<IoFailure> newEntryRefusal(const fs::path& dir) {
  const std::string what = "cannot create a file in " + dir.string();
  struct stat folder;
  if (::stat(dir.c_str(), &folder) != 0) return systemFailure(what);
  if (!S_ISDIR(folder.st_mode)) return systemFailure(what, ENOTDIR);
  if (!bitsGrant(folder, W_OK | X_OK)) return systemFailure(what, EACCES);
  return std::nullopt;
}

// Makes the descriptor's file hold exactly `bytes`, on disk, and closes it.
bool fillAndClose(Descriptor& fd, std::string_view bytes) {
  return writeAll(fd.get(), bytes) &&
         ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0 && ::fsync(fd.get()) == 0 &&
         ::close(fd.release()) == 0;
}

// A rename is kept through a crash only once the folder holding it is synced.
std::optional<IoFailure> syncFolder(const fs::path& dir) {
  const Descriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0)
    return systemFailure("the file was written, but the folder " + dir.string() +
                         " cannot be synced");
  return std::nullopt;
}

// Makes sure the file can grow to `length` before any old byte is
// overwritten, so that a full disk or a quota leaves the file as it was.
std::optional<IoFailure> reserveRoom(int fd, std::size_t length) {
  struct stat file;
  if (::fstat(fd, &file) != 0) return systemFailure("cannot examine the file");
  const off_t oldSize = file.st_size;
  const auto newSize = static_cast<off_t>(length);
  if (newSize <= oldSize) return std::nullopt;
  // Only past the old end, where even the C library's stand-in for file
  // systems without the call (it writes zeros) cannot touch an old byte.
  const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
  if (error == 0) return std::nullopt;
  // Whatever was reserved before the failure goes again.
  if (::ftruncate(fd, oldSize) != 0)
    return systemFailure("cannot finish writing the file in place, so it may be incomplete");
  return systemFailure("cannot make room for the new contents, so the file was left as it was",
                       error);
}

std::optional<IoFailure> rewriteInPlace(const fs::path& target, std::string_view bytes) {
  // Non-blocking, so that a pipe put in the file's place since cannot hang the program.
  Descriptor fd(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return systemFailure("cannot open the file for writing");
  if (auto refusal = reserveRoom(fd.get(), bytes.size())) return refusal;
  if (!fillAndClose(fd, bytes))
    return systemFailure("cannot finish writing the file in place, so it may be incomplete");
  return std::nullopt;
}

// Writes a new file beside the target and renames it over the target, so a
// failure before the rename leaves the old file as it was. The new file takes
// the old one's owner, group and permission bits (`old`; none for a file not
// there yet). Where it cannot take the owner and group, the old file is
// rewritten in place instead, so that neither changes.
std::optional<IoFailure> replaceThroughNewFile(const fs::path& target, std::string_view bytes,
                                               const struct stat* old) {
  const fs::path dir = folderOf(target);
  fs::path temporary;
  Descriptor fd(createUniqueFile(dir, temporary));
  if (fd.get() < 0) return systemFailure("cannot create a file in " + dir.string());

  const auto fail = [&](const std::string& what) {
    IoFailure failure = systemFailure(what);
    ::unlink(temporary.c_str());
    return failure;
  };
  if (old && ::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
    ::unlink(temporary.c_str());
    return rewriteInPlace(target, bytes);
  }
  // After the owner and group, since changing them clears the set-ID bits.
  if (old && ::fchmod(fd.get(), old->st_mode & 07777) != 0)
    return fail("cannot keep the file's permissions");
  if (!fillAndClose(fd, bytes)) return fail("cannot write the file");
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("cannot replace the file");
  return syncFolder(dir);
}

}  // namespace

std::variant<std::string, IoFailure> readToEnd(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return systemFailure("cannot read the file");
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

std::variant<std::string, IoFailure> readWholeFile(const std::string& path) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return openFailure(path);
  struct stat status;
  if (::fstat(fd.get(), &status) != 0) return systemFailure("cannot read the file");
  if (!S_ISREG(status.st_mode)) return notRegular(status.st_mode);
  return readToEnd(fd.get());
}

std::optional<IoFailure> replaceFileContents(const std::string& path, std::string_view bytes) {
  std::error_code chainError;
  const fs::path target = endOfLinkChain(path, chainError);
  if (chainError) return systemFailure("cannot examine the file", chainError.value());
  struct stat file;
  if (::stat(target.c_str(), &file) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return systemFailure("cannot examine the file");
    if (auto refusal = newEntryRefusal(folderOf(target))) return refusal;
    return replaceThroughNewFile(target, bytes, nullptr);
  }
  if (!S_ISREG(file.st_mode)) return notRegular(file.st_mode);
  if (!bitsGrant(file, W_OK))
    return IoFailure{file.st_uid == ::geteuid() ? "the file is read-only"
                                                : "the file belongs to another user"};
  // A new file would belong to this process and have one name only, and a
  // closed folder takes none.
  if (file.st_uid != ::geteuid() || file.st_nlink > 1 || newEntryRefusal(folderOf(target)))
    return rewriteInPlace(target, bytes);
  return replaceThroughNewFile(target, bytes, &file);
}

}  // namespace korvane
