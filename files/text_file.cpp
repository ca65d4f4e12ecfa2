#include "files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/in_place_write.h"
#include "files/link_chain.h"
#include "files/permission_bits.h"
#include "files/posix_io.h"
#include "files/replacement_file.h"
#include "files/shared_folder.h"

namespace korvane {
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
  if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
    return notRegular(status.st_mode);
  return failure;
}

// Why the folder of `target` cannot take a new file from this process.
std::optional<IoFailure> newEntryRefusal(const SaveTarget& target) {
  const int error = accessError(target.folder.get(), ".", target.folderStatus, W_OK | X_OK);
  if (error == 0) return std::nullopt;
  return systemFailure("cannot create a file in " + target.shownFolderText(), error);
}

// Why this process may not write the file found at `target`: the kernel's
// words, but where its mode bits or its owner or the shared folder holding it
// are the reason.
std::optional<IoFailure> writeRefusal(const SaveTarget& target) {
  const struct stat& status = *target.file;
  if (auto refusal =
          plantedEntryRefusal(target.shownFolder, target.name, status, target.folderStatus))
    return refusal;
  const int error = accessError(target.folder.get(), target.name, status, W_OK);
  if (error == 0) return std::nullopt;
  if (error != EACCES) return systemFailure("cannot write the file", error);
  if (status.st_uid != ::geteuid()) return IoFailure{"the file belongs to another user"};
  if (!bitsGrant(status, W_OK)) return IoFailure{"the file is read-only"};
  return systemFailure("cannot write the file", error);
}

// The bytes that descriptor fd gives until its end, or `tooLong` once they
// are more than maxBytes.
std::variant<std::string, IoFailure> readUpTo(int fd, std::uint64_t maxBytes,
                                              const IoFailure& tooLong) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return systemFailure("cannot read the file");
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
    // The file may have grown since its length was looked at.
    if (bytes.size() > maxBytes) return tooLong;
  }
}

}  // namespace

std::variant<std::string, IoFailure> readToEnd(int fd) {
  return readUpTo(fd, std::numeric_limits<std::uint64_t>::max(), {});
}

std::variant<int, IoFailure> openRegularFile(const std::string& path, std::uint64_t maxBytes,
                                             const IoFailure& tooLong) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) return openFailure(path);
  struct stat status;
  if (::fstat(fd.get(), &status) != 0) return systemFailure("cannot read the file");
  if (!S_ISREG(status.st_mode)) return notRegular(status.st_mode);
  if (static_cast<std::uint64_t>(status.st_size) > maxBytes) return tooLong;
  return fd.release();
}

std::variant<std::string, IoFailure> readWholeFile(const std::string& path,
                                                   std::uint64_t maxBytes,
                                                   const IoFailure& tooLong) {
  const auto opened = openRegularFile(path, maxBytes, tooLong);
  if (const auto* refusal = std::get_if<IoFailure>(&opened)) return *refusal;
  const Descriptor fd(std::get<int>(opened));
  return readUpTo(fd.get(), maxBytes, tooLong);
}

std::optional<IoFailure> replaceFileContents(const std::string& path, std::string_view bytes) {
  auto found = endOfLinkChain(path);
  if (const auto* refusal = std::get_if<IoFailure>(&found)) return *refusal;
  const SaveTarget& target = std::get<SaveTarget>(found);
  if (!target.file) {
    if (auto refusal = newEntryRefusal(target)) return refusal;
    return writeNewFile(target, bytes);
  }
  const struct stat& file = *target.file;
  if (!S_ISREG(file.st_mode)) return notRegular(file.st_mode);
  if (auto refusal = writeRefusal(target)) return refusal;
  // A new file would belong to this process and have one name only, and a
  // closed folder takes none. In a shared folder the other names may be
  // another user's way to the file, so they do not keep the new bytes.
  const bool keepNames = file.st_nlink > 1 && !isShared(target.folderStatus);
  if (file.st_uid != ::geteuid() || keepNames || newEntryRefusal(target))
    return rewriteInPlace(target, bytes);
  return replaceThroughNewFile(target, bytes);
}

}  // namespace korvane
