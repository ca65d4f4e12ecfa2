#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <utility>

namespace korvane {
namespace {

namespace fs = std::filesystem;

IoFailure systemFailure(const std::string& what) { return {what + ": " + std::strerror(errno)}; }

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

// A symbolic link keeps pointing at the file: the file it names is replaced.
fs::path fileBehind(const std::string& path) {
  std::error_code error;
  if (fs::is_symlink(path, error)) {
    const fs::path target = fs::canonical(path, error);
    if (!error) return target;
  }
  return path;
}

// A new, empty file in `dir` whose name no other file has; -1 when none can be made.
int createUniqueFile(const fs::path& dir, const std::string& base, fs::path& created) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    created = dir / ("." + base + "." + std::to_string(random() % 1000000) + ".tmp");
    // 0666 before the umask: the mode a newly created file gets.
    const int fd = ::open(created.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

namespace {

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
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) return notRegular(status.st_mode);
  return failure;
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
  const fs::path target = fileBehind(path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::path temporary;
  Descriptor fd(createUniqueFile(dir, target.filename().string(), temporary));
  if (fd.get() < 0) return systemFailure("cannot create a file in " + dir.string());

  const auto fail = [&](const std::string& what) {
    IoFailure failure = systemFailure(what);
    ::unlink(temporary.c_str());
    return failure;
  };
  // The file keeps the permissions it had.
  struct stat old;
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd.get(), old.st_mode & 07777) != 0)
    return fail("cannot keep the file's permissions");
  if (!writeAll(fd.get(), bytes)) return fail("cannot write the file");
  if (::fsync(fd.get()) != 0) return fail("cannot write the file");
  if (::close(fd.release()) != 0) return fail("cannot write the file");
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("cannot replace the file");
  return std::nullopt;
}

}  // namespace korvane
