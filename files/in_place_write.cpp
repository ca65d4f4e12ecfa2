#include "files/in_place_write.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/posix_io.h"
#include "files/shared_folder.h"

namespace korvane {
namespace {

IoFailure incomplete(int error = errno) {
  return systemFailure("cannot finish writing the file in place, so it may be incomplete", error);
}

IoFailure leftAsItWas(int error) {
  return systemFailure("cannot make room for the new contents, so the file was left as it was",
                       error);
}

bool overSizeLimit(off_t length) {
  rlimit limit{};
  return ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
         static_cast<rlim_t>(length) > limit.rlim_cur;
}

// Makes sure that every byte of the new contents has room before any old
// byte is overwritten.
std::optional<IoFailure> reserveRoom(int fd, off_t oldSize, off_t newSize) {
  // A write past the limit would stop part-way, wherever the file ends now.
  if (overSizeLimit(newSize)) return leftAsItWas(EFBIG);
  if (newSize == 0 || ::fallocate(fd, 0, 0, newSize) == 0) return std::nullopt;
  int error = errno;
  // Without the call, the C library's stand-in writes zeros, which it can do
  // only past the old end without reading the file; holes stay unreserved.
  if (error == EOPNOTSUPP) {
    if (newSize <= oldSize) return std::nullopt;
    error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
    if (error == 0) return std::nullopt;
  }
  // Whatever was reserved past the old end goes again.
  if (::ftruncate(fd, oldSize) != 0) return incomplete();
  return leftAsItWas(error);
}

}  // namespace

std::optional<IoFailure> rewriteInPlace(const SaveTarget& target, std::string_view bytes) {
  if (auto refusal = plantedNamesRefusal(target)) return refusal;
  // Non-blocking, so that a pipe put in the file's place since cannot hang the program.
  Descriptor fd(::openat(target.folder.get(), target.name.c_str(),
                         O_WRONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) {
    const int error = errno;
    if (!target.stillHolds()) return target.changedDuringSave();
    return systemFailure("cannot open the file for writing", error);
  }
  struct stat before;
  if (::fstat(fd.get(), &before) != 0) return systemFailure("cannot examine the file");
  if (!sameFile(before, *target.file)) return target.changedDuringSave();
  const auto length = static_cast<off_t>(bytes.size());
  if (auto refusal = reserveRoom(fd.get(), before.st_size, length)) return refusal;
  if (!writeAll(fd.get(), bytes) || ::ftruncate(fd.get(), length) != 0) return incomplete();
  // A write by anyone but root clears the set-ID bits; the owner may set them again.
  struct stat after;
  if (::fstat(fd.get(), &after) == 0 && after.st_mode != before.st_mode)
    ::fchmod(fd.get(), before.st_mode & 07777);
  if (::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) return incomplete();
  return std::nullopt;
}

}  // namespace korvane
