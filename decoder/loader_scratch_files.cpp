/*
 * Finds the scratch files opened during a step by comparing /proc/self/fd listings taken before
 * and after it, then removes their names while keeping the descriptors open. Call openDescriptors
 * before the step and pass its set to unlinkScratchFilesOpenedSince after it.
 */
#include "decoder/loader_scratch_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace korvane {

std::set<int> openDescriptors() {
  std::set<int> fds;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    fds.insert(std::stoi(entry.path().filename().string()));
  // Without the one that listed them, closed now.
  std::erase_if(fds, [](int fd) { return fcntl(fd, F_GETFD) == -1; });
  return fds;
}

void unlinkScratchFilesOpenedSince(const std::set<int>& before) {
  for (const int fd : openDescriptors()) {
    if (before.count(fd)) continue;
    // Skips read-only descriptors, anything that is not a regular file, and files whose last name
    // is already gone (st_nlink of 0).
    const int flags = fcntl(fd, F_GETFL);
    struct stat opened {};
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || fstat(fd, &opened) != 0 ||
        !S_ISREG(opened.st_mode) || opened.st_nlink == 0)
      continue;
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    struct stat named {};
    // Only the name of that very file.
    if (!error && stat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
      unlink(path.c_str());
  }
}

}  // namespace korvane
